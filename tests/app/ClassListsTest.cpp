// Every class described in a layer is in that layer's list: a class left out would exist
// in code but be unknown to every scene file and to the driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/Classes.h"
#include "engine/EngineClasses.h"
#include "engine/core/Reflection.h"
#include "game/GameClasses.h"
#include "kit/KitClasses.h"

namespace {

struct Described {
    std::string name, file;
};

// Reads the layer's .cpp files line by line. The pattern is anchored with ^, so a SKY_DESCRIBE
// counts only at the very start of a line; an indented or commented-out one is passed over. Paths
// are made relative to the root, as in "kit/x/Y.cpp", to compare with ClassInfo::source.
std::vector<Described> describedIn(const std::string& layer) {
    // SKY_TEST_DIR must have no trailing slash: parent_path() of "a/tests/" is "a/tests", not "a".
    std::filesystem::path root = std::filesystem::path(SKY_TEST_DIR).parent_path();
    std::vector<Described> out;
    std::regex describe(R"(^SKY_DESCRIBE\((\w+)\))");
    for (auto& e : std::filesystem::recursive_directory_iterator(root / layer)) {
        if (e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, describe))
                out.push_back({m[1], std::filesystem::relative(e.path(), root).string()});
        }
    }
    return out;
}

TEST(ClassLists, EveryDescribedClassIsListedInItsLayer) {
    struct Layer {
        const char* dir;
        void (*list)(sky::ClassRegistry&);
    };
    const Layer layers[] = {
        {"engine", [](sky::ClassRegistry& r) { sky::registerEngineClasses(r); }},
        {"kit", [](sky::ClassRegistry& r) { sky::kit::registerKitClasses(r); }},
        {"game", [](sky::ClassRegistry& r) { registerGameClasses(r); }},
    };
    for (const auto& layer : layers) {
        // A fresh registry for each layer, so a class listed by one layer cannot hide that another
        // left it out.
        sky::ClassRegistry r;
        layer.list(r);
        auto described = describedIn(layer.dir);
        // An empty scan would let the loop below pass without comparing a single class.
        EXPECT_FALSE(described.empty()) << layer.dir;
        for (auto& d : described) {
            const sky::ClassInfo* info = r.find(d.name);
            // Comparing the source as well catches a class of the same name described in another
            // file.
            EXPECT_TRUE(info && info->source == d.file)
                << d.name << " (" << d.file << ") is not in the " << layer.dir << " layer's class list";
        }
        // And a list holds only its own layer's classes.
        for (const sky::ClassInfo* info : r.all())
            EXPECT_EQ(info->source.rfind(std::string(layer.dir) + "/", 0), 0u)
                << info->name << " (" << info->source << ") is listed by the " << layer.dir << " layer";
    }
}

TEST(ClassLists, TheWholeGameRegistersWithoutAClash) {
    sky::ClassRegistry r;
    EXPECT_NO_THROW(sky::app::registerClasses(r));
    EXPECT_NE(r.find("Button"), nullptr);
    EXPECT_NE(r.find("AdSandbox"), nullptr);
    EXPECT_NE(r.find("LoadingManager"), nullptr);
}

}  // namespace
