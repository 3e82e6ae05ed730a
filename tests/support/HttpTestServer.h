#pragma once
// A real HTTP server on 127.0.0.1 for tests: picks a free port, serves on its own thread,
// stops in the destructor. Routes go in before start() through server(); fixed bodies
// can be set or changed at any time with serve().
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

namespace sky::test {

class HttpTestServer {
  public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // For custom routes; register them before start().
    httplib::Server& server() { return server_; }

    // Serves body with a Content-Length at path (GET). Replaces an earlier body; works
    // before and after start(). Routes added through server() take precedence.
    void serve(const std::string& path, std::string body,
               std::string contentType = "application/octet-stream");
    void remove(const std::string& path);  // path answers 404 again

    void start();  // idempotent
    void stop();   // idempotent; also ends slow handlers that use pause()

    int port() const { return port_; }
    std::string url(const std::string& path) const;  // "http://127.0.0.1:PORT" + path

    // Requests seen for path (counted before the handler runs), and in total.
    int hits(const std::string& path) const;
    int totalHits() const;

    // For slow handlers: sleeps up to ms, returning early (false) once the server stops.
    bool pause(int ms) const;
    bool stopping() const { return stopping_.load(); }

  private:
    struct Body {
        std::string content;
        std::string type;
    };

    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    bool started_ = false;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Body> bodies_;
    std::map<std::string, int> hits_;
    int total_ = 0;
};

}  // namespace sky::test
