#pragma once
// The HTTP side of the stand-in service: binds the loopback address only and
// hands every request to the Service.
#include <memory>
#include <string>

#include "sim/service.h"

namespace httplib {
class Server;
}

namespace sim {

class Server {
public:
    explicit Server(Service& service);
    ~Server();

    // Binds host:port (port 0 = any free port); false with a message. A host
    // other than a loopback address is refused.
    bool Bind(const std::string& host, int port, std::string& error);
    int Port() const { return port_; }
    // Serves until Stop().
    bool Run();
    void Stop();

private:
    Service& service_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
};

}  // namespace sim
