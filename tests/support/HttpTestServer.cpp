#include "support/HttpTestServer.h"

#include <chrono>
#include <stdexcept>

namespace sky::test {

HttpTestServer::HttpTestServer() {
    // One request per connection: a kept-alive connection would hold a server thread
    // (and so stop()) for seconds after the client is done.
    server_.set_keep_alive_max_count(1);
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::lock_guard lock(mutex_);
        ++hits_[req.path];
        ++total_;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The bind happens here so url() is usable before start().
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("HttpTestServer: cannot bind 127.0.0.1");
}

HttpTestServer::~HttpTestServer() {
    stop();
}

void HttpTestServer::serve(const std::string& path, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    bodies_[path] = Body{std::move(body), std::move(contentType)};
}

void HttpTestServer::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    bodies_.erase(path);
}

void HttpTestServer::start() {
    if (started_) return;
    started_ = true;
    // Registered last so the test's own routes match first.
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        auto it = bodies_.find(req.path);
        if (it == bodies_.end()) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        res.set_content(it->second.content, it->second.type.c_str());
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket already listens, so clients could connect now; waiting for the accept
    // loop just keeps stop() from racing its start.
    for (int i = 0; i < 500 && !server_.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void HttpTestServer::stop() {
    // The socket is bound from construction; httplib only closes it once it is serving.
    if (!started_) start();
    if (stopping_.exchange(true) && !thread_.joinable()) return;
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int HttpTestServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int HttpTestServer::totalHits() const {
    std::lock_guard lock(mutex_);
    return total_;
}

bool HttpTestServer::pause(int ms) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_.load()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping_.load();
}

}  // namespace sky::test
