/*
 * Runs Web against a local HTTP server to check what a caller sees when downloads succeed, fail,
 * are refused or are cut short. The fixture sets up one route for each kind of reply, and the
 * tests start requests and poll them until they are done. Successful requests hand out the
 * complete body, while failed ones carry an error text and, where the table checks it, no part of
 * the body. Later tests switch the network off, destroy Web with requests still open, and count
 * simultaneous transfers to see that the cap holds.
 */
#include "engine/platform/Web.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/HttpTestServer.h"

namespace sky {
namespace {

using namespace std::chrono_literals;

// Bounded wait, the way a routine polls once per frame.
bool waitDone(const WebRequestPtr& r, std::chrono::milliseconds limit = 10s) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    auto until = std::chrono::steady_clock::now() + limit;
    while (!r->done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
    // Asking once more lets a request that finished during the last sleep count as done, even
    // though the time is up.
    return r->done();
}

// The length is given because the data holds a zero byte, and without it the string would end
// after the first four bytes.
const std::string kBinary("\x89PNG\0\x01\xff\xfe", 8);

class WebTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = server_.server();
        // Chunked replies announce no total length, so the size limit can only be enforced while
        // the data is arriving.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 // Eight pieces of 512 bytes make 4096. The call that
                                                 // starts at offset 4096 ends the body.
                                                 if (offset >= 4096) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string piece(512, 'c');
                                                 return sink.write(piece.data(), piece.size());
                                             });
        });
        // Headers go out at once, the body only after a long pause.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                // A pause that returns false makes the provider give up, so no body is sent.
                if (!server_.pause(5000)) return false;
                sink.write("late", 4);
                sink.done();
                return true;
            });
        });
        // The address redirects to itself without end, so only a limit on redirects can finish the
        // request.
        s.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server_.url("/loop"));
        });
        s.Get("/hop", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server_.url("/text"));
        });
        // The first address is plain http, so this and the ftp route show that the scheme rule is
        // applied to redirect targets too.
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        s.Get("/to-ftp",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/x"); });
        s.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server_.serve("/text", "hello skyshift", "text/plain");
        server_.serve("/bytes", kBinary);
        server_.serve("/big", std::string(4096, 'b'));
        server_.serve("/empty", "");
        server_.start();
    }

    // Members are destroyed in reverse order, so web_ ends its transfers while the server still
    // exists. Keep the server declared first.
    test::HttpTestServer server_;
    Web web_;
};

TEST_F(WebTest, DownloadsAndFailures) {
    WebLimits small;
    // Both /big and /big-chunked send 4096 bytes, well over this limit, one with a known length
    // and one without.
    small.maxBytes = 1000;
    WebLimits exact;
    // Exactly the size of /big, which shows that a body may be as large as the limit.
    exact.maxBytes = 4096;
    WebLimits quick;
    // Far shorter than the five second pause in /slow. The headers arrive in time, so the limit
    // must cover the body as well.
    quick.totalTimeoutMs = 300;
    struct Case {
        const char* path;
        WebLimits limits;
        std::optional<std::string> body;  // expected body, nullopt when it must fail
        const char* errorHas;             // part of the error text when it fails
        long status;                      // expected status, -1 when not checked
    } cases[] = {
        {"/text", {}, "hello skyshift", "", 200},
        {"/hop", {}, "hello skyshift", "", 200},
        {"/empty", {}, "", "", 200},
        {"/big", exact, std::string(4096, 'b'), "", 200},
        {"/missing", {}, std::nullopt, "HTTP 404", 404},
        {"/fail", {}, std::nullopt, "HTTP 500", 500},
        {"/big", small, std::nullopt, "too large", -1},
        {"/big-chunked", small, std::nullopt, "too large", -1},
        {"/slow", quick, std::nullopt, "timed out", -1},
        {"/loop", {}, std::nullopt, "redirect", -1},
        {"/to-file", {}, std::nullopt, "file", -1},
        {"/to-ftp", {}, std::nullopt, "ftp", -1},
    };
    // All at once: more than the transfer cap, so the queue is exercised too.
    std::vector<WebRequestPtr> requests;
    for (const Case& c : cases) requests.push_back(web_.get(server_.url(c.path), c.limits));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const WebRequestPtr& r = requests[i];
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(waitDone(r));
        if (c.status >= 0) {
            EXPECT_EQ(r->status(), c.status);
        }
        if (c.body) {
            EXPECT_TRUE(r->ok()) << r->error();
            EXPECT_EQ(r->text(), *c.body);
        } else {
            EXPECT_FALSE(r->ok());
            EXPECT_FALSE(r->error().empty());
            EXPECT_NE(r->error().find(c.errorHas), std::string::npos) << r->error();
            EXPECT_TRUE(r->text().empty()) << "a partial body must not be handed out";
            EXPECT_TRUE(r->bytes().empty());
        }
    }
}

TEST_F(WebTest, BinaryBodyArrivesIntact) {
    WebRequestPtr r = web_.get(server_.url("/bytes"));
    ASSERT_TRUE(waitDone(r));
    ASSERT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->bytes(), std::vector<uint8_t>(kBinary.begin(), kBinary.end()));
    // Comparing whole strings also checks the length, so text() must not stop at the zero byte.
    EXPECT_EQ(r->text(), kBinary);
}

TEST_F(WebTest, OnlyHttpAndHttpsAddressesReachCurl) {
    const std::string port = std::to_string(server_.port());
    // Several of these point at the running server's own port, so a request let through by mistake
    // could show up in its hit count.
    const std::string urls[] = {
        "ftp://127.0.0.1:" + port + "/text",
        "file:///etc/passwd",
        "gopher://127.0.0.1:" + port + "/",
        "127.0.0.1:" + port + "/text",
        "",
        "http://127.0.0.1:" + port + "/te xt",
        "httpx://127.0.0.1:" + port + "/text",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        WebRequestPtr r = web_.get(url);
        ASSERT_TRUE(r->done()) << "rejected without starting a transfer";
        EXPECT_FALSE(r->ok());
        EXPECT_NE(r->error().find("address not allowed"), std::string::npos) << r->error();
    }
    // This has to come before the upper-case request below, which does reach the server and would
    // be counted.
    EXPECT_EQ(server_.totalHits(), 0);
    // URL schemes ignore case, so the check must accept HTTP as well as http.
    WebRequestPtr upper = web_.get("HTTP://127.0.0.1:" + port + "/text");
    ASSERT_TRUE(waitDone(upper));
    EXPECT_TRUE(upper->ok()) << upper->error();
}

TEST_F(WebTest, ServerNotListeningFails) {
    std::string url;
    {
        // This server is never started and is gone when the block ends. Its address is well
        // formed, so the request passes the address check and fails on connecting.
        test::HttpTestServer gone;
        url = gone.url("/text");
    }
    WebRequestPtr r = web_.get(url);
    ASSERT_TRUE(waitDone(r));
    EXPECT_FALSE(r->ok());
    EXPECT_FALSE(r->error().empty());
    // No response came back, so there is no HTTP status to report.
    EXPECT_EQ(r->status(), 0);
}

TEST_F(WebTest, OfflineFailsNewAndRunningRequests) {
    WebRequestPtr running = web_.get(server_.url("/slow"));
    // Waits until the server has seen the request, so that going offline interrupts a transfer in
    // progress and not one still to start.
    for (int i = 0; i < 1000 && server_.hits("/slow") == 0; ++i) std::this_thread::sleep_for(2ms);
    web_.setOffline(true);
    WebRequestPtr fresh = web_.get(server_.url("/text"));
    ASSERT_TRUE(fresh->done());
    EXPECT_EQ(fresh->error(), "No Internet Available");
    // A new request fails at once, but a running one may take a moment to stop, so it gets a wait.
    ASSERT_TRUE(waitDone(running));
    EXPECT_EQ(running->error(), "No Internet Available");

    web_.setOffline(false);
    WebRequestPtr back = web_.get(server_.url("/text"));
    ASSERT_TRUE(waitDone(back));
    EXPECT_TRUE(back->ok()) << back->error();
}

TEST_F(WebTest, DestroyingWebEndsEveryRequest) {
    // Owned through a pointer so the test can destroy it while the requests are still held here.
    auto web = std::make_unique<Web>();
    std::vector<WebRequestPtr> requests;
    // Three more than the cap, so some requests should still be queued when Web goes away, and
    // those must end too.
    for (size_t i = 0; i < Web::kMaxActiveTransfers + 3; ++i)
        requests.push_back(web->get(server_.url("/slow")));
    for (int i = 0; i < 1000 && server_.hits("/slow") == 0; ++i) std::this_thread::sleep_for(2ms);
    web.reset();
    for (const WebRequestPtr& r : requests) {
        // There is no wait here: by the time the destructor returns, each request must be
        // finished.
        ASSERT_TRUE(r->done());
        EXPECT_FALSE(r->ok());
        EXPECT_NE(r->error().find("cancelled"), std::string::npos) << r->error();
    }
}

TEST(WebFloodTest, StaysWithinTransferCap) {
    test::HttpTestServer server;
    std::atomic<int> now{0}, peak{0};
    server.server().Get("/busy", [&](const httplib::Request&, httplib::Response& res) {
        int n = ++now;
        int p = peak.load();
        // Raises the peak without a lock. A failed exchange reloads p, so if n is 5 and another
        // thread has just stored 6, the loop stops and leaves the 6 alone.
        while (n > p && !peak.compare_exchange_weak(p, n)) {
        }
        // Holds the handler open for a while so that simultaneous requests really overlap.
        server.pause(30);
        // Lowered before the reply goes out, so a transfer started once this one completes is not
        // counted together with it.
        --now;
        res.set_content("ok", "text/plain");
    });
    server.start();
    Web web;
    std::vector<WebRequestPtr> requests;
    for (int i = 0; i < 24; ++i) requests.push_back(web.get(server.url("/busy")));
    for (const WebRequestPtr& r : requests) {
        ASSERT_TRUE(waitDone(r));
        EXPECT_TRUE(r->ok()) << r->error();
    }
    EXPECT_LE(peak.load(), static_cast<int>(Web::kMaxActiveTransfers));
    // Shows that the handler ran and the peak was recorded, since a peak of zero would also pass
    // the cap check.
    EXPECT_GE(peak.load(), 1);
}

}  // namespace
}  // namespace sky
