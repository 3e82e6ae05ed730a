/*
 * Exercises RemoteSettings directly on a private temporary folder, with no engine or network.
 * Tests plant a cache file or pass a document to storeFetched, then read switches back with
 * readBool and compare the answer, the captured log lines and the files on disk. Fallbacks are
 * mostly chosen as the opposite of the expected value, so a setting that was lost cannot pass by
 * luck. A second RemoteSettings on the same folder stands for the next run of the game.
 */
#include "engine/platform/RemoteSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder and diverts the log into two vectors for as long as the fixture
// lives. The log sink is global state, so it is swapped in the constructor and put back in the
// destructor.
class RemoteSettingsTest : public testing::Test {
  protected:
    RemoteSettingsTest() {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test processes apart, and the counter separates tests
        // within one process.
        dir_ = fs::temp_directory_path() /
               ("skyshift-remote-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // An earlier process with the same id may have left a folder behind, and a stale cache in
        // it would break the tests that expect none.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The sink captures this, so it must not stay installed once the fixture is gone.
        previousSink_ = log::setSink([this](log::Level level, std::string_view text) {
            if (level == log::Level::Warning) warnings_.emplace_back(text);
            if (level == log::Level::Error) errors_.emplace_back(text);
        });
    }
    ~RemoteSettingsTest() override {
        log::setSink(std::move(previousSink_));
        std::error_code ec;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the test program.
        fs::remove_all(dir_, ec);
    }

    fs::path cache() const { return dir_ / "remote-settings.json"; }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // any RemoteSettings opens it.
    void writeCache(const std::string& text) const { std::ofstream(cache(), std::ios::binary) << text; }
    std::string readCache() const { return readFile(cache()); }
    // A file that cannot be opened reads as an empty string, so a missing cache shows up as a
    // failed comparison.
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Temp files the cache writes left behind in the folder.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // Matches by prefix: "remote-settings.json.tmp" is listed, the cache file itself is
            // not.
            if (name != "remote-settings.json" && name.starts_with("remote-settings.json"))
                out.push_back(name);
        }
        return out;
    }

    fs::path dir_;
    std::vector<std::string> warnings_;
    std::vector<std::string> errors_;

  private:
    log::Sink previousSink_;
};

TEST_F(RemoteSettingsTest, AbsentCacheReadsTheFallback) {
    RemoteSettings settings(dir_);
    EXPECT_EQ(settings.cacheFile(), cache());
    // Asking with both fallbacks shows that the answer follows the fallback and is not a fixed
    // value.
    EXPECT_TRUE(settings.readBool("AdsStatus", true));
    EXPECT_FALSE(settings.readBool("AdsStatus", false));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(RemoteSettingsTest, CacheFileDecidesOnlyWhereItHoldsABoolean) {
    struct Case {
        const char* cache;
        bool expected;        // readBool("AdsStatus", true)
        const char* warning;  // part of the one expected warning, or nullptr for none
    };
    // The fallback is true throughout, so only the first row, a real false, may change the answer.
    // A wrongly typed value draws a warning naming the switch, while an unreadable document draws
    // one about the defaults.
    const Case cases[] = {
        {R"({"AdsStatus": false})", false, nullptr},
        {R"({"AdsStatus": true, "Other": false})", true, nullptr},
        {R"({"adsstatus": false})", true, nullptr},  // names are case-sensitive
        {R"({})", true, nullptr},
        {R"({"AdsStatus": "false"})", true, "\"AdsStatus\""},
        {R"({"AdsStatus": 0})", true, "\"AdsStatus\""},
        {R"({"AdsStatus": null})", true, "\"AdsStatus\""},
        {R"({"AdsStatus": fal)", true, "using the defaults"},
        {R"([false])", true, "using the defaults"},
        {"", true, "using the defaults"},
        {"\xff\xfe{}", true, "using the defaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cache);
        // Warnings pile up across rows, and the count of one below holds only for a fresh list.
        warnings_.clear();
        writeCache(c.cache);
        RemoteSettings settings(dir_);
        EXPECT_EQ(settings.readBool("AdsStatus", true), c.expected);
        if (c.warning) {
            ASSERT_EQ(warnings_.size(), 1u);
            EXPECT_NE(warnings_[0].find(c.warning), std::string::npos) << warnings_[0];
        } else {
            EXPECT_TRUE(warnings_.empty());
        }
    }
}

TEST_F(RemoteSettingsTest, OverrideWinsForThisRunOnly) {
    writeCache(R"({"AdsStatus": true})");
    {
        // The block ends this object's life, so the reads after it can see only what reached the
        // cache file.
        RemoteSettings settings(dir_);
        settings.setOverride("AdsStatus", false);
        settings.setOverride("NewSwitch", true);
        EXPECT_FALSE(settings.readBool("AdsStatus", true));
        EXPECT_TRUE(settings.readBool("NewSwitch", false));
        ASSERT_TRUE(settings.storeFetched(R"({"AdsStatus": true})"));
        EXPECT_FALSE(settings.readBool("AdsStatus", true));  // still overridden
    }
    RemoteSettings settings(dir_);
    EXPECT_TRUE(settings.readBool("AdsStatus", false));
    EXPECT_FALSE(settings.readBool("NewSwitch", false));
}

TEST_F(RemoteSettingsTest, FetchedDocumentReplacesTheCache) {
    writeCache(R"({"AdsStatus": true, "Gone": true})");
    // Points at a nested folder that does not exist yet, so storing has to succeed without one
    // prepared.
    RemoteSettings settings(dir_ / "fresh" / "folder");
    ASSERT_TRUE(settings.storeFetched(R"({"AdsStatus": false, "Label": "x"})"));
    EXPECT_FALSE(settings.readBool("AdsStatus", true));
    EXPECT_EQ(warnings_.size(), 1u);  // "Label" is not a boolean

    RemoteSettings first(dir_);
    ASSERT_TRUE(first.storeFetched(R"({"AdsStatus": false})"));
    EXPECT_FALSE(first.readBool("AdsStatus", true));
    // A stored boolean would give the same answer to both reads; getting each fallback back proves
    // that "Gone" is absent.
    EXPECT_TRUE(first.readBool("Gone", true) && !first.readBool("Gone", false));  // replaced, not merged

    RemoteSettings reread(dir_);
    EXPECT_FALSE(reread.readBool("AdsStatus", true));
    EXPECT_TRUE(leftovers().empty());
    // errors_ is never cleared, so this also covers the store into the nested folder.
    EXPECT_TRUE(errors_.empty());
}

// A second copy of the game in the middle of its own cache update.
TEST_F(RemoteSettingsTest, CacheWriteLeavesAnotherCopysTempFileAlone) {
    // Half-written on purpose: both the bytes and the file must survive two stores, which rules
    // out reusing or cleaning up this name.
    const fs::path theirs = dir_ / "remote-settings.json.tmp";
    std::ofstream(theirs, std::ios::binary) << R"({"AdsStatus": tr)";
    RemoteSettings settings(dir_);
    ASSERT_TRUE(settings.storeFetched(R"({"AdsStatus": false})"));
    ASSERT_TRUE(settings.storeFetched(R"({"AdsStatus": true})"));
    EXPECT_EQ(readFile(theirs), R"({"AdsStatus": tr)");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"remote-settings.json.tmp"});
    // With false as the fallback, true can only come from the second store, read back from disk.
    EXPECT_TRUE(RemoteSettings(dir_).readBool("AdsStatus", false));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(RemoteSettingsTest, MalformedFetchIsRejectedAndTheOldCacheKept) {
    const std::string good = R"({"AdsStatus": false})";
    // Covers empty and truncated text, a trailing comma, valid JSON whose top level is not an
    // object, and an HTML error page.
    const char* malformed[] = {"",
                               "{",
                               R"({"AdsStatus": false,})",
                               "[true]",
                               "\"AdsStatus\"",
                               "true",
                               "<html>502 Bad Gateway</html>"};
    writeCache(good);
    RemoteSettings settings(dir_);
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        warnings_.clear();
        EXPECT_FALSE(settings.storeFetched(text));
        EXPECT_EQ(warnings_.size(), 1u);
        // The good document says false and the fallback is true, so this fails if a rejected fetch
        // clears the values in memory; the next check does the same for the file.
        EXPECT_FALSE(settings.readBool("AdsStatus", true));
        EXPECT_EQ(readCache(), good);
    }
}

}  // namespace
}  // namespace sky
