// A layer includes only from the layers below it, and so do its tests: engine/ knows
// nothing of kit/, game/ or app/; kit/ nothing of game/ or app/; game/ nothing of app/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(SKY_TEST_DIR).parent_path();

// The layer a file of the tree belongs to: its first folder, with tests/LAYER counted as
// LAYER and tests/support as the engine (every test binary links it).
std::string layerOf(const fs::path& rel) {
    auto it = rel.begin();
    if (it == rel.end()) return "";
    std::string top = it->string();
    if (top != "tests") return top;
    if (++it == rel.end()) return "";
    std::string sub = it->string();
    return sub == "support" ? "engine" : sub;
}

const std::map<std::string, std::set<std::string>> kForbidden = {
    {"engine", {"kit", "game", "app"}},
    {"kit", {"game", "app"}},
    {"game", {"app"}},
};

// What an include names, from the top of the tree: quoted includes are looked up beside
// the file first, as the compiler does.
std::string includedLayer(const fs::path& root, const fs::path& file, const std::string& name) {
    fs::path beside = file.parent_path() / name;
    fs::path rel = fs::exists(beside) ? fs::relative(fs::weakly_canonical(beside), root) : fs::path(name);
    return layerOf(rel);
}

// Every wrong include in the files under `dirs`, as "file:line includes X (layer)".
std::vector<std::string> wrongIncludes(const fs::path& root, const std::vector<std::string>& dirs) {
    std::vector<std::string> out;
    std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (auto& dir : dirs) {
        if (!fs::exists(root / dir)) continue;
        for (auto& e : fs::recursive_directory_iterator(root / dir)) {
            auto ext = e.path().extension();
            if (ext != ".h" && ext != ".cpp" && ext != ".hpp") continue;
            fs::path rel = fs::relative(e.path(), root);
            std::string from = layerOf(rel);
            auto rule = kForbidden.find(from);
            if (rule == kForbidden.end()) continue;
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                std::string to = includedLayer(root, e.path(), m[1]);
                if (rule->second.count(to))
                    out.push_back(rel.string() + ":" + std::to_string(n) + " includes " + m[1].str() + " (" +
                                  from + " must not include " + to + ")");
            }
        }
    }
    return out;
}

TEST(Layers, NoLayerIncludesFromALayerAboveIt) {
    auto wrong = wrongIncludes(
        kRoot, {"engine", "kit", "game", "tests/engine", "tests/kit", "tests/game", "tests/support"});
    for (auto& w : wrong) ADD_FAILURE() << w;
}

TEST(Layers, TheCheckSeesAWrongIncludeAndAllowsARightOne) {
    struct Case {
        const char* file;
        const char* text;
        bool wrong;
    } cases[] = {
        {"engine/zz_layer_probe.h", "#include \"game/shell/Splash.h\"\n", true},
        {"engine/zz_layer_probe.h", "#  include \"app/Driver.h\"\n", true},
        {"kit/zz_layer_probe.h", "#include \"game/GameClasses.h\"\n", true},
        {"tests/support/zz_layer_probe.h", "#include \"kit/Toast.h\"\n", true},
        {"kit/zz_layer_probe.h", "#include \"engine/Engine.h\"\n#include <vector>\n", false},
        {"game/zz_layer_probe.h",
         "#include \"kit/Toast.h\"\n// #include \"app/Driver.h\" is only text here\n", false},
    };
    for (auto& c : cases) {
        // A small tree of its own, so the real one is never touched.
        skytest::TempDir tree;
        fs::path p = tree.path() / c.file;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << c.text;
        auto wrong = wrongIncludes(tree.path(), {fs::path(c.file).parent_path().string()});
        bool found = false;
        for (auto& w : wrong) found |= w.find("zz_layer_probe.h") != std::string::npos;
        EXPECT_EQ(found, c.wrong) << c.file << ": " << c.text;
    }
}

}  // namespace
