/*
 * Turns the command line into an Options value and finds the assets folder when none is named.
 * Parsing stops at the first bad argument and leaves one message in `error`; it judges the words
 * themselves and, for --set, the class registry. The check before starting then looks at the disk
 * and the scene documents for what parsing cannot know. Flags such as `platformGiven` travel with
 * the values so that later steps can tell a choice from a default.
 */
#include "app/Options.h"

#include "engine/core/Reflection.h"
#include "engine/scene_io/SceneLibrary.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace sky::app {

std::string usage() {
    return "usage: skyshift [--headless] [--data-dir DIR] [--assets DIR] [--platform android|ios|desktop]\n"
           "                [--seed N] [--frame-dt S] [--run-seconds S] [--set Comp.field=VALUE ...]\n"
           "                [--script FILE|-] [--realtime] [--online] [--check-scenes]\n"
           "                [--screenshot-dir DIR] [--window-size WxH] [--fullscreen]\n"
           "                [--replay FILE [--window]]\n";
}

std::vector<std::filesystem::path> assetDirCandidates(const std::filesystem::path& binary) {
    auto dir = binary.parent_path();
    // Installed: the game's data folder beside bin/. In the build folder: the link CMake
    // leaves next to the binary (or a folder copied there).
    return {(dir / SKY_DATA_FROM_BIN / "assets").lexically_normal(), dir / "assets"};
}

// A candidate counts only if it has a scenes folder inside. When none does, the first is returned
// all the same, so the caller has a path to name in its message.
std::filesystem::path findAssetDir(const std::filesystem::path& binary) {
    auto candidates = assetDirCandidates(binary);
    std::error_code ec;
    for (auto& c : candidates)
        if (std::filesystem::is_directory(c / "scenes", ec)) return c;
    return candidates.front();
}

std::filesystem::path defaultAssetDir() {
    // The variable beats the search and is taken without looking at the disk; set but empty, it
    // counts as not set.
    if (const char* env = std::getenv("SKYSHIFT_ASSETS"); env && *env) return env;
    std::error_code ec;
#if defined(__EMSCRIPTEN__)
    // The page carries its assets packed at /assets; under node the tree's own are read.
    if (std::filesystem::is_directory("/assets/scenes", ec)) return "/assets";
    return SKY_WEB_TREE_ASSETS;
#endif
    // If the link cannot be read, the path is empty and the second candidate becomes plain
    // "assets" in the current folder.
    return findAssetDir(std::filesystem::read_symlink("/proc/self/exe", ec));
}

Options forWindow(Options options) {
    // The flag is needed because the default is Android: the value alone cannot show whether
    // --platform android was typed.
    if (!options.platformGiven) options.platform = PlatformKind::Desktop;
    return options;
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves `i` past it, so the loop does
        // not read it again as an option. `--script --headless` therefore names a script file
        // called "--headless".
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        auto number = [&](const std::string& s, double& out) {
            char* end = nullptr;
            out = std::strtod(s.c_str(), &end);
            // The whole text must be used up, so "1.5x" is refused. The empty string needs its own
            // test, because strtod stops at its end at once and `*end` is then 0 as well.
            if (s.empty() || *end) {
                error = a + ": '" + s + "' is not a number";
                return false;
            }
            return true;
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--check-scenes")
            o.checkScenes = true;
        else if (a == "--online")
            o.online = true;
        else if (a == "--realtime")
            o.realtime = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--script") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--replay") {
            auto v = value("a recorded ride");
            if (!v) return std::nullopt;
            o.replay = *v;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--assets") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.assetDir = *v;
            o.assetDirGiven = true;
        } else if (a == "--platform") {
            auto v = value("android, ios or desktop");
            if (!v) return std::nullopt;
            auto k = parsePlatformKind(*v);
            if (!k) {
                error = "--platform: '" + *v + "' is not android, ios or desktop";
                return std::nullopt;
            }
            o.platform = *k;
            o.platformGiven = true;
        } else if (a == "--seed") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            char* end = nullptr;
            // strtoull reports overflow only through errno and never clears it, so an older error
            // would otherwise refuse a good seed.
            errno = 0;
            unsigned long long seed = std::strtoull(v->c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps around: "-1" would become
            // 18446744073709551615, so the sign is refused here.
            if (v->empty() || *end || errno != 0 || (*v)[0] == '-') {
                error = "--seed: '" + *v + "' is not a whole number of 0 or more";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (a == "--frame-dt") {
            auto v = value("seconds");
            if (!v || !number(*v, o.frameDt)) return std::nullopt;
            // strtod accepts "nan", and every comparison with it is false. Written as "not within
            // range", the test refuses it; `frameDt < 1e-4 || frameDt > 1` would let it through.
            // The --run-seconds test has the same form.
            if (!(o.frameDt >= 1e-4 && o.frameDt <= 1)) {
                error = "--frame-dt must be from 0.0001 to 1 second";
                return std::nullopt;
            }
        } else if (a == "--run-seconds") {
            auto v = value("seconds");
            if (!v || !number(*v, o.runSeconds)) return std::nullopt;
            if (!(o.runSeconds >= 0 && o.runSeconds <= 86400)) {
                error = "--run-seconds must be from 0 to 86400";
                return std::nullopt;
            }
        } else if (a == "--screenshot-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.screenshotDir = *v;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--window-size") {
            auto v = value("WIDTHxHEIGHT");
            if (!v) return std::nullopt;
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // Exactly three conversions must succeed: "1280x720" gives 3, "1280" gives 1 and
            // "1280x720p" gives 4 because `extra` catches the "p".
            if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 160 ||
                h < 120 || w > 8192 || h > 8192) {
                error = "--window-size expects WIDTHxHEIGHT from 160x120 to 8192x8192, got '" + *v + "'";
                return std::nullopt;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--set") {
            auto v = value("Comp.field=VALUE");
            if (!v) return std::nullopt;
            auto eq = v->find('=');
            auto dot = v->find('.');
            // Only the first '=' and the first '.' count. In "Bike.speed=1.5" they are at 10 and
            // 4, giving "Bike", "speed" and "1.5", and the dot in the value does no harm. Refused
            // are a dot missing or after the '=', an empty class and an empty field; an empty
            // value is allowed.
            if (eq == std::string::npos || dot == std::string::npos || dot > eq || dot == 0 ||
                dot + 1 == eq) {
                error = "--set expects Comp.field=VALUE, got '" + *v + "'";
                return std::nullopt;
            }
            FieldOverride ov{v->substr(0, dot), v->substr(dot + 1, eq - dot - 1), v->substr(eq + 1)};
            const ClassInfo* cls = ClassRegistry::get().find(ov.className);
            const FieldInfo* field = cls ? cls->field(ov.field) : nullptr;
            // This tests the names only; the value's text is kept as it was typed.
            if (!field || !field->read) {
                error = "--set " + ov.className + "." + ov.field + ": " +
                        (cls ? "no settable field of that name" : "no component of that name");
                return std::nullopt;
            }
            o.overrides.push_back(std::move(ov));
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    // This waits until the loop is done, so that --assets may stand anywhere on the line. A folder
    // without scenes only prints a note here, and parsing still succeeds.
    if (o.assetDir.empty()) {
        o.assetDir = defaultAssetDir();
        std::error_code ec;
        if (!std::filesystem::is_directory(o.assetDir / "scenes", ec))
            std::fprintf(stderr, "skyshift: no game assets in %s (give --assets DIR)\n", o.assetDir.c_str());
    }
    return o;
}

namespace {

// Searches depth first through every nested object and array, whatever the keys, and stops at the
// first object whose "type" is the class name.
bool holdsComponent(const nlohmann::json& j, const std::string& className) {
    if (j.is_object()) {
        if (auto it = j.find("type"); it != j.end() && it->is_string() && *it == className) return true;
        for (const auto& [_, v] : j.items())
            if (holdsComponent(v, className)) return true;
    } else if (j.is_array()) {
        for (const auto& v : j)
            if (holdsComponent(v, className)) return true;
    }
    return false;
}

}  // namespace

std::string checkStartOptions(const Options& o) {
    std::error_code ec;
    if (!std::filesystem::is_directory(o.assetDir, ec))
        return std::string(o.assetDirGiven ? "--assets " : "no assets folder at ") + o.assetDir.string() +
               (o.assetDirGiven ? ": no such folder" : " (name one with --assets)");
    // Without overrides the scenes need not be read, so an ordinary start skips that work.
    if (o.overrides.empty()) return {};
    SceneLibrary library(o.assetDir, {});
    // Each document is loaded once and kept for all overrides, rather than read again for each of
    // them.
    std::vector<std::shared_ptr<const nlohmann::json>> docs;
    std::string err;
    // A document that cannot be loaded is left out of the search, and `err` is not passed on.
    for (const std::string& name : library.sceneNames())
        if (auto doc = library.sceneJson(name, err)) docs.push_back(doc);
    for (const std::string& name : library.templateNames())
        if (auto doc = library.templateJson(name, err)) docs.push_back(doc);
    for (const FieldOverride& ov : o.overrides) {
        bool found = false;
        // Once `found` is true, the `||` skips the search of the remaining documents. The first
        // override without a match ends the check with its message.
        for (const auto& doc : docs) found = found || holdsComponent(*doc, ov.className);
        if (!found)
            return "--set " + ov.className + "." + ov.field + ": no scene or template under " +
                   o.assetDir.string() + " has a " + ov.className;
    }
    return {};
}

}  // namespace sky::app
