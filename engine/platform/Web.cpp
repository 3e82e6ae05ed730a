/*
 * Fetches http and https addresses in the background and hands each result back through a shared
 * request object that the caller polls. A request is checked on the calling thread first and
 * either finishes there with an error or joins a queue guarded by a mutex. On the desktop, one
 * worker moves queued requests into a libcurl multi handle, drives them, and publishes body, error
 * and status through WebRequest::finish. Going offline or destroying the object sets a flag under
 * that mutex and wakes the worker, which then fails what it holds. The Emscripten build compiles
 * just the request accessors, the checks and the queueing.
 */
#include "engine/platform/Web.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#if !defined(__EMSCRIPTEN__)
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <climits>
#endif

namespace sky {
namespace {

const char* const kOffline = "No Internet Available";
const char* const kCancelled = "download cancelled";

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

// Checked before curl sees the address: a cache or descriptor could hand us file:// or
// worse, and curl would happily read local files.
std::string checkUrl(const std::string& url) {
    if (url.size() > 8192) return "address not allowed: too long";
    for (char c : url) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass for a control
        // character; the cast keeps it at 195.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return "address not allowed: contains spaces or control characters";
    }
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://"))
        return "address not allowed: only http and https";
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------

const std::string& WebRequest::error() const {
    // The getters return references, so an unfinished request needs an empty object that outlives
    // the call. The done() test also keeps the caller from reading a field while the worker is
    // still writing it.
    static const std::string none;
    return done() ? error_ : none;
}

const std::string& WebRequest::text() const {
    static const std::string none;
    return done() ? text_ : none;
}

const std::vector<uint8_t>& WebRequest::bytes() const {
    static const std::vector<uint8_t> none;
    return done() ? bytes_ : none;
}

long WebRequest::status() const {
    return done() ? status_ : 0;
}

// Runs on the thread that called get() for an early refusal, otherwise on the worker or in Web's
// destructor. An empty error means success; on failure the body is discarded, so text and bytes
// stay empty.
void WebRequest::finish(std::string error, std::string body, long status) {
    status_ = status;
    if (error.empty()) {
        // Copied before the move on the next line, which leaves body without its contents.
        bytes_.assign(body.begin(), body.end());
        text_ = std::move(body);
    }
    error_ = std::move(error);
    // Must follow the writes above: this release store pairs with the acquire load in done(), so a
    // thread that sees true also sees the finished fields.
    done_.store(true, std::memory_order_release);
    job_.end();
}

// ---------------------------------------------------------------------------------------

WebRequestPtr Web::get(const std::string& url, WebLimits limits) {
    auto request = std::make_shared<WebRequest>();
    request->url_ = url;
    if (std::string why = checkUrl(url); !why.empty()) {
        request->finish(std::move(why), {}, 0);
        return request;
    }
    if (offline_.load()) {
        request->finish(kOffline, {}, 0);
        return request;
    }
    if (loopbackOnly_.load() && !isLoopbackUrl(url)) {
        request->finish("address not allowed: this run reaches only this machine", {}, 0);
        return request;
    }
    if (!ready_) {
        request->finish("web downloads unavailable", {}, 0);
        return request;
    }
    {
        // Testing stop_ and queueing under one lock means no request can slip in after the worker
        // has taken its last look at the queue.
        std::lock_guard lock(mutex_);
        if (stop_) {
            request->finish(kCancelled, {}, 0);
            return request;
        }
        queue_.push_back(Pending{request, limits});
        startWorker();
    }
    wake();
    return request;
}

bool Web::isLoopbackUrl(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    std::string rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    std::string host;
    // An IPv6 host holds colons itself, so it is cut at the bracket, not at the port's colon.
    // Without a closing bracket, npos + 1 wraps to 0 and the host comes out empty, which is
    // refused below.
    if (!rest.empty() && rest[0] == '[')
        host = rest.substr(0, rest.find(']') + 1);
    else
        host = rest.substr(0, rest.find(':'));
    for (auto& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "[::1]") return true;
    if (host.rfind("127.", 0) != 0) return false;
    // Digits and dots only: a name such as "127.example.com" starts the same way but can resolve
    // anywhere.
    return host.find_first_not_of("0123456789.") == std::string::npos;
}

void Web::setOffline(bool offline) {
    // Set before the drop is requested, so that new calls to get() are already being refused when
    // the worker empties the queue.
    offline_.store(offline);
    {
        std::lock_guard lock(mutex_);
        // Back online before the worker saw the switch: nothing queued from now on is dropped.
        dropRequested_ = offline;
    }
    if (!offline) return;
    wake();
}

// ---------------------------------------------------------------------------------------
// The desktop's transport: libcurl on the worker. The browser's is in WebFetch.cpp.
#if !defined(__EMSCRIPTEN__)
namespace {

CURLM* multiOf(void* p) {
    return static_cast<CURLM*>(p);
}

// Refuses a connection to anything but a loopback address (see Web::setLoopbackOnly).
curl_socket_t openLoopbackOnly(void*, curlsocktype purpose, struct curl_sockaddr* address) {
    bool loopback = false;
    if (address->family == AF_INET) {
        auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
        loopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    } else if (address->family == AF_INET6) {
        auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
        loopback = IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    if (!loopback || purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
    return socket(address->family, address->socktype, address->protocol);
}

long orDefault(long value, long fallback) {
    return value > 0 ? value : fallback;
}

}  // namespace

// One running download. curl keeps raw pointers to this object and its errorBuffer, so it must
// stay at one address until its easy handle is cleaned up; active_ therefore holds it by
// unique_ptr.
struct Web::Transfer {
    CURL* easy = nullptr;
    WebRequestPtr request;
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    bool outOfMemory = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t Web::onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // The body never grows past maxBytes, so the subtraction below cannot wrap. With a limit of
    // 1000 and 900 bytes held, a chunk of 100 fits and one of 101 aborts.
    size_t len = size * count;
    // Servers may omit or lie about Content-Length, so the limit holds while streaming too.
    if (len > t->maxBytes - t->body.size()) {
        t->tooLarge = true;
        return 0;  // anything but len aborts the transfer
    }
    // An exception must not unwind through curl's C code, so it becomes a flag that finishTransfer
    // reads.
    try {
        t->body.append(data, len);
    } catch (...) {
        t->outOfMemory = true;
        return 0;
    }
    return len;
}

Web::Web() {
    static std::once_flag once;
    // curl's global setup is shared by the process, so further Web objects skip it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    ready_ = multi_ != nullptr;
}

Web::~Web() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // Without this the worker could sleep out its poll, up to a second, before seeing stop_.
    if (multi_) curl_multi_wakeup(multiOf(multi_));
    // After the join no other thread of ours touches the queue or the multi handle, so the rest
    // needs no lock. The handle goes last because the worker uses it until it ends.
    if (worker_.joinable()) worker_.join();
    // Requests still queued when the worker never ran (or has ended) are failed here.
    for (auto& p : queue_) p.request->finish(kCancelled, {}, 0);
    queue_.clear();
    if (multi_) curl_multi_cleanup(multiOf(multi_));
}

void Web::startWorker() {
    // The thread starts with the first queued request. The caller's lock keeps two simultaneous
    // get() calls from both creating it.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
}

void Web::wake() {
    if (multi_) curl_multi_wakeup(multiOf(multi_));
}

// Each pass takes its orders under the lock, then does the curl work and finishes requests outside
// it, so get() is not held up by transfers.
void Web::run() {
    CURLM* multi = multiOf(multi_);
    for (;;) {
        std::vector<Pending> starting;
        std::deque<Pending> dropped;
        bool drop = false;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            drop = dropRequested_;
            dropRequested_ = false;
            // Emptying the queue here leaves nothing for the loop below, so a pass that drops
            // starts no transfer.
            if (drop) dropped.swap(queue_);
            // Counts those picked in this pass too: with 3 active, one is taken and 3 + 1 reaches
            // the limit of 4.
            while (!queue_.empty() && active_.size() + starting.size() < kMaxActiveTransfers) {
                starting.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        if (drop) {
            dropAll(kOffline);
            for (auto& p : dropped) p.request->finish(kOffline, {}, 0);
        }
        for (auto& p : starting) startTransfer(std::move(p));

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        bool finished = false;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            CURLcode result = msg->data.result;  // msg dies with the handle's removal
            auto it =
                std::find_if(active_.begin(), active_.end(), [easy](auto& t) { return t->easy == easy; });
            if (it != active_.end()) finishTransfer(it->get(), result);
            finished = true;
        }
        // A freed slot goes to the queue at once rather than after the next wake-up.
        if (finished) continue;
        // Sleeps until a socket is ready, curl's own timers are due, or get()/setOffline()/
        // the destructor wakes us.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    dropAll(kCancelled);
    std::deque<Pending> rest;
    {
        std::lock_guard lock(mutex_);
        rest.swap(queue_);
    }
    for (auto& p : rest) p.request->finish(kCancelled, {}, 0);
}

// Either hands the transfer to active_ or finishes its request with an error, so the caller is not
// left polling for ever.
void Web::startTransfer(Pending pending) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(pending.request);
    t->maxBytes = pending.limits.maxBytes;
    t->easy = curl_easy_init();
    if (!t->easy) {
        t->request->finish("could not start download", {}, 0);
        return;
    }
    const WebLimits defaults;
    const WebLimits& lim = pending.limits;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->request->url().c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // curl reads -1 as unlimited redirects, so negative values are raised to 0.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, std::max(0L, lim.maxRedirects));
    // Keeps curl from using signals for its timeouts, which does not suit a process with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     orDefault(lim.connectTimeoutMs, defaults.connectTimeoutMs));
    // A timeout of 0 would mean no limit to curl, so zero and negative values fall back to the
    // default.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, orDefault(lim.totalTimeoutMs, defaults.totalTimeoutMs));
    // Refuses early when Content-Length is declared too big; onBody covers the rest.
    if (lim.maxBytes > 0 && lim.maxBytes < static_cast<size_t>(LLONG_MAX))
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(lim.maxBytes));
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Skyshift");
    if (loopbackOnly_.load()) {
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, openLoopbackOnly);
        // A proxy from the environment would carry the request off this machine.
        curl_easy_setopt(e, CURLOPT_PROXY, "");
    }
    if (curl_multi_add_handle(multiOf(multi_), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        t->request->finish("could not start download", {}, 0);
        return;
    }
    active_.push_back(std::move(t));
}

// Names the failure, most specific cause first. A 404 also ends in a curl error because of
// FAILONERROR, and a body over the limit ends as a plain write error, so the status and our own
// flags are tested before curl's result.
void Web::finishTransfer(Transfer* t, int curlResult) {
    auto result = static_cast<CURLcode>(curlResult);
    long code = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    std::string error;
    if (code >= 400) {
        error = "HTTP " + std::to_string(code);
    } else if (t->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        error = "response too large";
    } else if (t->outOfMemory) {
        error = "out of memory";
    } else if (result != CURLE_OK) {
        error = t->errorBuffer[0] ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(result));
        while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
    } else if (code < 200 || code >= 300) {
        error = "HTTP " + std::to_string(code);  // e.g. a 3xx that was not followed
    }
    // The handle leaves the multi before it is destroyed, and both happen before the Transfer it
    // points to is freed.
    curl_multi_remove_handle(multiOf(multi_), t->easy);
    curl_easy_cleanup(t->easy);
    std::string body = error.empty() ? std::move(t->body) : std::string();
    t->request->finish(std::move(error), std::move(body), code);
    // Frees t, so nothing may use it after this line.
    std::erase_if(active_, [t](auto& p) { return p.get() == t; });
}

// Worker thread only, as it changes active_ and the multi handle. Partial bodies are discarded and
// the status is reported as 0, even if a response had begun.
void Web::dropAll(const std::string& why) {
    for (auto& t : active_) {
        curl_multi_remove_handle(multiOf(multi_), t->easy);
        curl_easy_cleanup(t->easy);
        t->request->finish(why, {}, 0);
    }
    active_.clear();
}

#endif  // !__EMSCRIPTEN__

}  // namespace sky
