/*
 * Writes small scene files into a temporary folder, builds a library over it and checks which name
 * finds each one. The file's stem stands in when the top level holds no usable name.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/scene_io/SceneLibrary.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// A scene is known by the top-level "name" of its file, read without building the document.
TEST(SceneLibraryNames, EachFileIsKnownByItsTopLevelName) {
    struct Case {
        const char* file;
        const char* text;
        const char* known;
        // True when a log line naming the file is expected: an object whose name is missing or not
        // a string warns, while a list or an empty file takes its stem silently.
        bool warned;
    } cases[] = {
        {"first.json", R"({"name": "First", "objects": []})", "First", false},
        {"after.json", R"({"objects": [{"name": "inner", "children": [{"name": "deeper"}]}], "name": "After"})",
         "After", false},
        {"escaped.json", R"({"note": "a \"name\": \"Wrong\" }", "name": "Esc \"aped\""})", "Esc \"aped\"", false},
        {"unnamed.json", R"({"objects": [{"name": "Not the scene's"}]})", "unnamed", true},
        {"number.json", R"({"name": 5, "objects": []})", "number", true},
        {"list.json", R"([{"name": "Nope"}])", "list", false},
        {"empty.json", "", "empty", false},
    };
    skytest::TempDir assets;
    std::filesystem::create_directories(assets.path() / "scenes");
    for (const Case& c : cases) std::ofstream(assets.path() / "scenes" / c.file) << c.text;
    skytest::LogCapture log;
    SceneLibrary library(assets.path(), {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(library.hasScene(c.known));
        EXPECT_EQ(log.contains(std::string("Scene file ") + c.file), c.warned);
    }
    // Seven files must give seven names, so a nested one such as "inner" or "deeper" listed as a
    // scene would show here.
    EXPECT_EQ(library.sceneNames().size(), std::size(cases));
    std::string err;
    EXPECT_NE(library.sceneJson("After", err), nullptr);  // parsed when it is asked for
}

}  // namespace
