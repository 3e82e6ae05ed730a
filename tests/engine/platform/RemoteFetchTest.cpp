/*
 * Runs a whole engine against a local HTTP server and checks how the settings document it fetches
 * reaches readBool. A test starts the engine with the server's URL, then pumps frames until the
 * log reports an outcome, because the log is the only sign of completion used here. The fixture's
 * data folder outlives each engine, which lets a second engine start from what the first one
 * cached.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/platform/RemoteSettings.h"
#include "support/EngineFixture.h"
#include "support/HttpTestServer.h"

namespace {

// The switches fetched at start apply once they arrive and are cached for the next run.
class RemoteFetchTest : public ::testing::Test {
  protected:
    std::unique_ptr<sky::Engine> start(const std::string& url) {
        sky::EngineConfig cfg;
        cfg.assetDir = skytest::gameAssets();
        cfg.dataDir = data_.path();
        cfg.remoteSettingsUrl = url;
        return std::make_unique<sky::Engine>(cfg);
    }
    void runUntilSettled(sky::Engine& e) {
        // Ends at the first log line holding "Remote settings", success or failure alike. Without
        // one it gives up after 300 frames, at least 1.5 seconds of sleeping, and the caller's
        // expectations then fail instead of the test hanging.
        for (int i = 0; i < 300 && !log_.contains("Remote settings"); ++i) {
            e.frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    skytest::TempDir data_;
    skytest::LogCapture log_;
};

TEST_F(RemoteFetchTest, FetchedSwitchesApplyAndAreCachedForTheNextRun) {
    sky::test::HttpTestServer server;
    server.serve("/remote.json", R"({"AdsStatus": false})", "application/json");
    server.start();
    {
        auto e = start(server.url("/remote.json"));
        EXPECT_TRUE(e->remote().readBool("AdsStatus", true));  // not arrived yet
        runUntilSettled(*e);
        EXPECT_TRUE(log_.contains("log: Remote settings updated"));
        EXPECT_FALSE(e->remote().readBool("AdsStatus", true));
    }
    server.stop();
    // The first run's "Remote settings updated" line would otherwise end the next runUntilSettled
    // before a single frame.
    log_.clear();
    auto again = start(server.url("/remote.json"));  // server gone: the cache answers
    EXPECT_FALSE(again->remote().readBool("AdsStatus", true));
    runUntilSettled(*again);
    EXPECT_TRUE(log_.contains("warning: Remote settings not fetched"));
    EXPECT_FALSE(again->remote().readBool("AdsStatus", true));
}

TEST_F(RemoteFetchTest, AMalformedDocumentKeepsTheDefaults) {
    sky::test::HttpTestServer server;
    server.serve("/remote.json", "[not, a, settings object", "application/json");
    server.start();
    auto e = start(server.url("/remote.json"));
    runUntilSettled(*e);
    EXPECT_TRUE(e->remote().readBool("AdsStatus", true));
    EXPECT_TRUE(log_.contains("keeping the cached values"));
}

}  // namespace
