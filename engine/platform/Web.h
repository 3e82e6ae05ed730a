#pragma once
// Web downloads. Transfers run on one worker thread driving libcurl; the game polls
// WebRequest::done() from its routines once per frame, so nothing calls back into game
// code from the worker. Only http and https, with bounded size, time and redirects.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/BackgroundJobs.h"

namespace sky {

struct WebLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    size_t maxBytes = 512 * 1024;  // descriptors; icons pass a larger limit
    long maxRedirects = 3;
};

// Shared state of one download. Everything but done() is meant to be read once done()
// is true; before that the getters return empty values.
class WebRequest {
  public:
    bool done() const { return done_.load(std::memory_order_acquire); }
    bool ok() const { return done() && error_.empty(); }
    // "HTTP 404", "response too large", "address not allowed: ...", curl's own message...
    const std::string& error() const;
    const std::string& text() const;  // the body; empty on failure (never a partial body)
    const std::vector<uint8_t>& bytes() const;
    const std::string& url() const { return url_; }
    long status() const;  // last HTTP status seen, 0 when no response arrived

  private:
    friend class Web;
    void finish(std::string error, std::string body, long status);

    std::string url_;
    std::atomic<bool> done_{false};
    std::string error_;
    std::string text_;
    std::vector<uint8_t> bytes_;
    long status_ = 0;
    BackgroundJob job_;  // in flight until finished
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

class Web {
  public:
    // Transfers running at once; later requests wait in a queue.
    static constexpr size_t kMaxActiveTransfers = 4;

    Web();
    ~Web();  // aborts what is in flight ("download cancelled") and joins the worker
    Web(const Web&) = delete;
    Web& operator=(const Web&) = delete;

    // Never returns null. A request that cannot start is returned already done, failed.
    WebRequestPtr get(const std::string& url, WebLimits limits = {});

    // With the network switched off new requests fail at once and running ones are
    // dropped, all with "No Internet Available".
    void setOffline(bool offline);
    bool offline() const { return offline_.load(); }

    // Headless runs (tests, automation, benchmarks) reach only this machine unless told
    // otherwise: other hosts fail at once with "address not allowed", and a redirect or a
    // name that resolves elsewhere is refused when the connection is made.
    void setLoopbackOnly(bool on) { loopbackOnly_.store(on); }
    bool loopbackOnly() const { return loopbackOnly_.load(); }
    static bool isLoopbackUrl(const std::string& url);

  private:
    struct Pending {
        WebRequestPtr request;
        WebLimits limits;
    };
    struct Transfer;

    static size_t onBody(char* data, size_t size, size_t count, void* user);  // curl write callback
    void startWorker();                                                       // with mutex_ held
    void wake();  // new work or a switch to offline
    void run();
    void startTransfer(Pending pending);
    void finishTransfer(Transfer* transfer, int curlResult);
    void dropAll(const std::string& why);

    void* multi_ = nullptr;  // CURLM*, touched by the worker only (and curl_multi_wakeup)
    std::mutex mutex_;
    std::deque<Pending> queue_;
    bool stop_ = false;
    bool dropRequested_ = false;
    std::atomic<bool> offline_{false};
    std::atomic<bool> loopbackOnly_{false};
    bool ready_ = false;  // the transport could be set up
    std::thread worker_;
    std::vector<std::unique_ptr<Transfer>> active_;  // worker thread only
};

}  // namespace sky
