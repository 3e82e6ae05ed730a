/*
 * Writes each sample text to a settings file, reads it back through the config reader and checks
 * the status together with the values and the reason that come with it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/ConfigFile.h"
#include "support/EngineFixture.h"

// Every settings file is read one way: an object, or a status saying why not.
TEST(ConfigFile, AnObjectOrWhyNot) {
    using S = sky::ConfigFile::Status;
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        S status;
    } cases[] = {
        {"an object", R"({"firstScene": "Start"})", S::Read},
        {"no file", nullptr, S::Missing},
        {"not JSON", "{firstScene", S::NotAnObject},
        {"a list", "[1, 2]", S::NotAnObject},
        {"nested past the limit", R"({"a": [[[[[[[[[[1]]]]]]]]]]})", S::NotAnObject},
        {"broken UTF-8", "{\"a\": \"\xff\"}", S::NotAnObject},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the case without a file cannot find one left by the case
        // before.
        skytest::TempDir dir;
        auto file = dir.path() / "settings.json";
        if (c.text) std::ofstream(file) << c.text;
        auto read = sky::ConfigFile::read(file, 1024, 8);
        EXPECT_EQ(read.status, c.status) << read.why;
        // Holds for failed reads too, so a caller can look up keys without checking the status
        // first.
        EXPECT_TRUE(read.values.is_object());
        // A missing file gives no reason, just like a good read; only unusable content is
        // explained.
        EXPECT_EQ(read.why.empty(), c.status != S::NotAnObject);
    }
}
