#include <gtest/gtest.h>

#include <filesystem>

#include "app/Options.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

void makeAssets(const fs::path& dir) {
    fs::create_directories(dir / "scenes");
}

}  // namespace

// The binary finds its assets from its own place: installed first, then as built, and with
// neither it names the installed place (which is where an error message should point).
TEST(AssetDir, FoundFromWhereTheBinaryIs) {
    struct Case {
        const char* name;
        bool installed, built;
        const char* expect;  // below the temporary root
    };
    const Case cases[] = {
        {"installed", true, false, "usr/share/skyshift/assets"},
        {"built", false, true, "usr/bin/assets"},
        {"both: the installed copy wins", true, true, "usr/share/skyshift/assets"},
        {"neither", false, false, "usr/share/skyshift/assets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        skytest::TempDir root;
        fs::create_directories(root.path() / "usr/bin");
        if (c.installed) makeAssets(root.path() / "usr/share/skyshift/assets");
        if (c.built) makeAssets(root.path() / "usr/bin/assets");
        EXPECT_EQ(sky::app::findAssetDir(root.path() / "usr/bin/skyshift"), root.path() / c.expect);
    }
}
