/*
 * Connects an HTTP library server to Service. Every GET and POST on any path is copied into a
 * Request (method, target, body, Cookie header) and passed to Service::Handle. The resulting
 * Response is copied back after sleeping for its delay. Bind checks the host, fixes the port and
 * tells the Service, so the URLs it builds carry that port. Run uses listen_after_bind and
 * therefore needs a successful Bind first.
 */
#include "sim/server.h"

#include <httplib.h>

#include <thread>

#include "sim/options.h"

namespace sim {

namespace {
// 1 MiB. A POST body beyond this gets 413 and never reaches the Service.
constexpr size_t kMaxBody = 1 << 20;
}  // namespace

Server::Server(Service& service) : service_(service), http_(std::make_unique<httplib::Server>()) {
    // The sleep happens after Handle has returned and released the Service's lock, so a slow
    // answer holds up only this request's thread.
    auto handle = [this](const httplib::Request& in, httplib::Response& out, const std::string& body) {
        Request req;
        req.method = in.method;
        req.target = in.target;
        req.body = body;
        req.cookie = in.get_header_value("Cookie");
        Response r = service_.Handle(req);
        if (r.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
        out.status = r.status;
        for (const auto& [name, value] : r.headers) out.set_header(name, value);
        out.set_content(r.body, r.contentType);
    };
    http_->Get(".*", [handle](const httplib::Request& in, httplib::Response& out) { handle(in, out, in.body); });
    // Posts are read here, not by the library, whose own reading refuses
    // form bodies over 8 KB: a list of 120 bets is about 17 KB.
    http_->Post(".*", [handle](const httplib::Request& in, httplib::Response& out,
                              const httplib::ContentReader& reader) {
        std::string body;
        bool tooLong = false;
        // The size is checked before appending, so the body never exceeds kMaxBody. Example: with
        // 1,048,000 bytes held, a 1,000-byte chunk makes 1,049,000 > 1,048,576, so reading stops
        // and tooLong is set.
        reader([&](const char* data, size_t length) {
            if (body.size() + length > kMaxBody) {
                tooLong = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        if (tooLong) {
            out.status = 413;
            return;
        }
        handle(in, out, body);
    });
    http_->set_payload_max_length(1 << 20);
    // Without it, delayed acknowledgements hold up every answer by tens of
    // milliseconds: the service would look slower than any real one.
    http_->set_tcp_nodelay(true);
}

Server::~Server() = default;

bool Server::Bind(const std::string& host, int port, std::string& error) {
    if (!IsLoopback(host)) {
        error = "ovat-sim listens on the loopback address only; refusing " + host;
        return false;
    }
    const std::string address = host == "localhost" ? "127.0.0.1" : host;
    if (port == 0) {
        port_ = http_->bind_to_any_port(address);
        if (port_ <= 0) {
            error = "cannot listen on " + address;
            return false;
        }
    } else {
        if (!http_->bind_to_port(address, port)) {
            error = "cannot listen on " + address + ":" + std::to_string(port) + " (in use?)";
            return false;
        }
        port_ = port;
    }
    // Rebuilds the Service's base URL with the real port, which matters after a port-0 bind.
    service_.SetPort(port_);
    return true;
}

bool Server::Run() { return http_->listen_after_bind(); }

void Server::Stop() { http_->stop(); }

}  // namespace sim
