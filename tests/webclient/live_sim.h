#pragma once
// ovat-sim serving on 127.0.0.1 in this process, for tests in a real
// browser: the day of webtest::SimOptions with `extra` options.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sim/server.h"
#include "sim/service.h"
#include "tests/webclient/sim_site.h"

namespace webtest {

class LiveSim {
  public:
    explicit LiveSim(const std::vector<std::string>& extra = {})
        : service(SimOptions(extra)), server(service) {
        std::string error;
        bound = server.Bind("127.0.0.1", 0, error);
        EXPECT_TRUE(bound) << error;
        if (bound) thread = std::thread([this] { server.Run(); });
    }
    ~LiveSim() {
        server.Stop();
        if (thread.joinable()) thread.join();
    }
    LiveSim(const LiveSim&) = delete;
    LiveSim& operator=(const LiveSim&) = delete;

    std::string Entry() const { return service.EntryUrl(); }
    std::string Control(const std::string& path, const std::string& body = "") {
        return webtest::Control(service, path, body);
    }

    sim::Service service;
    sim::Server server;
    bool bound = false;
    std::thread thread;
};

}  // namespace webtest
