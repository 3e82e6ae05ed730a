/*
 * Writes files into a temporary folder and reads them back, to pin down that an atomic write
 * either replaces the whole target or fails with a reason and changes nothing. The steps of the
 * test share one folder, so the final count of entries depends on what the earlier writes left
 * there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/AtomicFile.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so compare only with text that is not
// empty.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

size_t filesIn(const fs::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

TEST(AtomicFile, ReplacesTheWholeFileOrLeavesItAlone) {
    skytest::TempDir dir;
    fs::path file = dir.path() / "cache.json";
    // The stream is a temporary, closed at the end of this statement, before the replacement
    // starts. The old text is longer than the new, so a leftover tail would show.
    std::ofstream(file) << "an old and much longer text";
    ASSERT_TRUE(sky::writeFileAtomically(file, std::string_view("new")));
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(filesIn(dir.path()), 1u);  // no temp file left beside it

    // Missing folders are made.
    ASSERT_TRUE(sky::writeFileAtomically(dir.path() / "a" / "b" / "c.bin", std::string_view("x")));
    EXPECT_EQ(read(dir.path() / "a" / "b" / "c.bin"), "x");

    struct Case {
        const char* name;
        fs::path target;
    } failing[] = {
        {"a folder stands where the file goes", dir.path() / "taken"},
        {"a file stands where a folder goes", dir.path() / "cache.json" / "inner.json"},
    };
    // The inner folder keeps "taken" from being empty, so it cannot simply be swapped for a file.
    fs::create_directories(dir.path() / "taken" / "keep");
    for (auto& c : failing) {
        std::string why;
        EXPECT_FALSE(sky::writeFileAtomically(c.target, std::string_view("y"), &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    EXPECT_EQ(read(file), "new");
    EXPECT_TRUE(fs::is_directory(dir.path() / "taken" / "keep"));
    EXPECT_EQ(filesIn(dir.path()), 3u);  // cache.json, a, taken: no temp files
}

}  // namespace
