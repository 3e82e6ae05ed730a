// The browser's transport for Web: the page's own requests (emscripten_fetch). Their
// callbacks come from the browser's event loop between frames, on the one thread, so the
// queue needs no worker.
#if defined(__EMSCRIPTEN__)
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/Web.h"

namespace sky {
namespace {

// The reason given to requests still running or queued when the Web object is destroyed. The one
// below goes to those that run drops.
const char* const kCancelled = "download cancelled";
const char* const kOffline = "No Internet Available";

}  // namespace

// One running fetch. active_ owns it, and the fetch's userData points back to it so that the plain
// C callback can reach its Web. userData is cleared before a close, so a callback raised by the
// close itself does nothing.
struct Web::Transfer {
    Web* web = nullptr;
    WebRequestPtr request;
    size_t maxBytes = 0;
    emscripten_fetch_t* fetch = nullptr;
};

Web::Web() {
    ready_ = true;
}

Web::~Web() {
    // Set before any request is finished, so a run reached from there starts no new transfer.
    stop_ = true;
    dropAll(kCancelled);
    for (auto& p : queue_) p.request->finish(kCancelled, {}, 0);
    queue_.clear();
}

void Web::startWorker() {}

void Web::wake() {
    run();
}

// A requested drop is dealt with before the queue is served, so requests waiting at that moment
// end as offline instead of starting. Free slots are then filled in queue order.
void Web::run() {
    if (dropRequested_) {
        dropRequested_ = false;
        dropAll(kOffline);
        for (auto& p : queue_) p.request->finish(kOffline, {}, 0);
        queue_.clear();
    }
    while (!stop_ && !queue_.empty() && active_.size() < kMaxActiveTransfers) {
        Pending p = std::move(queue_.front());
        queue_.pop_front();
        startTransfer(std::move(p));
    }
}

void Web::startTransfer(Pending pending) {
    auto t = std::make_unique<Transfer>();
    t->web = this;
    t->request = std::move(pending.request);
    t->maxBytes = pending.limits.maxBytes;
    const WebLimits defaults;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // A limit of zero or less counts as unset and takes the default.
    long total = pending.limits.totalTimeoutMs > 0 ? pending.limits.totalTimeoutMs : defaults.totalTimeoutMs;
    attr.timeoutMSecs = static_cast<unsigned long>(total);
    attr.userData = t.get();
    // It captures nothing, so it converts to the function pointer the fetch API takes. Success and
    // failure share it because finishTransfer reads the outcome from the status.
    auto finished = [](emscripten_fetch_t* f) {
        auto* tr = static_cast<Transfer*>(f->userData);
        if (tr) tr->web->finishTransfer(tr, 0);
    };
    attr.onsuccess = finished;
    attr.onerror = finished;
    // Moving the owner into active_ leaves this pointer valid.
    Transfer* raw = t.get();
    active_.push_back(std::move(t));
    raw->fetch = emscripten_fetch(&attr, raw->request->url().c_str());
    if (!raw->fetch) finishTransfer(raw, -1);
}

void Web::finishTransfer(Transfer* t, int) {
    long code = t->fetch ? long(t->fetch->status) : 0;
    std::string error, body;
    if (!t->fetch) {
        error = "could not start download";
    } else if (code >= 400) {
        error = "HTTP " + std::to_string(code);
    } else if (code == 0) {
        // The page learns no reason for a refused or timed-out request.
        error = "download failed";
    } else if (t->fetch->numBytes > t->maxBytes) {
        error = "response too large";
    } else if (code < 200 || code >= 300) {
        error = "HTTP " + std::to_string(code);
    } else {
        // Copied before the close below, which frees the fetch's data.
        body.assign(t->fetch->data, size_t(t->fetch->numBytes));
    }
    if (t->fetch) {
        t->fetch->userData = nullptr;
        emscripten_fetch_close(t->fetch);
    }
    t->request->finish(std::move(error), std::move(body), code);
    // This destroys t, so nothing may use it afterwards. The slot it frees lets run start the next
    // queued request.
    std::erase_if(active_, [t](auto& p) { return p.get() == t; });
    run();
}

void Web::dropAll(const std::string& why) {
    // Moved to a local list first, so nothing that finish leads to can change the list being
    // walked.
    auto active = std::move(active_);
    active_.clear();
    for (auto& t : active) {
        if (t->fetch) {
            t->fetch->userData = nullptr;
            emscripten_fetch_close(t->fetch);  // aborts it
        }
        t->request->finish(why, {}, 0);
    }
}

}  // namespace sky
#endif  // __EMSCRIPTEN__
