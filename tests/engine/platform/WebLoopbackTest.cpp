/*
 * Checks how Web tells this machine from other hosts, and how its loopback-only and offline
 * switches act on requests. A refused request must already be finished when get returns, so its
 * error is read without waiting. Requests that may run go to a local test server and are polled
 * for about five seconds at most.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/Web.h"
#include "support/HttpTestServer.h"

namespace {

TEST(WebLoopback, RecognisesOnlyThisMachine) {
    struct Case {
        const char* url;
        bool loopback;
    } cases[] = {
        {"http://127.0.0.1:8080/a", true},
        {"https://localhost/x", true},
        {"http://[::1]:99/", true},
        {"http://127.9.9.9", true},
        {"http://LOCALHOST/", true},
        {"http://user@127.0.0.1/", true},
        {"https://promo.example/a", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://10.0.0.1/", false},
        {"http://evil.example/?h=127.0.0.1", false},
        {"http://127.0.0.1@evil.example/", false},
    };
    for (auto& c : cases) EXPECT_EQ(sky::Web::isLoopbackUrl(c.url), c.loopback) << c.url;
}

TEST(WebLoopback, OtherHostsAreRefusedBeforeAnyTraffic) {
    sky::Web web;
    web.setLoopbackOnly(true);
    auto r = web.get("https://promo.example/crosspromo.json");
    ASSERT_TRUE(r->done());
    EXPECT_EQ(r->error(), "address not allowed: this run reaches only this machine");

    sky::test::HttpTestServer server;
    server.serve("/ok", "fine", "text/plain");
    server.start();
    auto ok = web.get(server.url("/ok"));
    for (int i = 0; i < 500 && !ok->done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ok->ok()) << ok->error();
    EXPECT_EQ(ok->text(), "fine");
}

}  // namespace

namespace {

// Switching the network off and straight back on must not cost the next download.
TEST(WebOffline, BackOnlineTheNextRequestGoesThrough) {
    sky::test::HttpTestServer server;
    server.serve("/ok", "fine", "text/plain");
    server.start();
    sky::Web web;
    web.setLoopbackOnly(true);
    web.setOffline(true);
    // The error is read straight from the returned request, so going offline has to fail it before
    // get returns.
    EXPECT_EQ(web.get(server.url("/ok"))->error(), "No Internet Available");
    web.setOffline(false);
    auto r = web.get(server.url("/ok"));
    for (int i = 0; i < 500 && !r->done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(r->ok()) << r->error();
}

}  // namespace
