#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace sky::app {

struct Options {
    bool headless = false;
    bool checkScenes = false;
    bool help = false;
    bool online = false;            // headless runs may reach other hosts
    bool realtime = false;          // headless frames keep pace with the wall clock
    std::string script;             // file, or "-" for standard input
    std::string replay;             // a recorded ride to play again (--replay)
    bool window = false;            // --window: the replay is drawn (it runs headless otherwise)
    std::filesystem::path dataDir;  // empty: the default folder named in the game's config
    std::filesystem::path assetDir;
    bool assetDirGiven = false;  // --assets named it
    // Headless runs play as a phone unless told otherwise, so every test reads the same;
    // a window plays as the desktop it is on (see `forWindow`).
    PlatformKind platform = PlatformKind::Android;
    bool platformGiven = false;  // --platform was on the command line
    uint64_t seed = 1;
    double frameDt = 1.0 / 60.0;
    double runSeconds = 8.0;  // length of the headless demo without a script
    std::vector<FieldOverride> overrides;
    // The window: where `shot NAME` writes NAME.png, the first size, fullscreen at start.
    std::filesystem::path screenshotDir;
    int windowWidth = 1280, windowHeight = 720;
    bool fullscreen = false;
};

// Parses the command line; on a bad argument returns nullopt with `error` set.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
// What parsing cannot see: an --assets folder that does not exist, a --set for a class
// that no scene or template holds. Empty when the options can be used, else one line
// naming the option.
std::string checkStartOptions(const Options& o);
std::string usage();
// The options a run in a window plays with: the desktop platform unless --platform chose one.
Options forWindow(Options options);
// The assets folder when neither --assets nor SKYSHIFT_ASSETS names one: found from where
// the running binary is, first as installed, then as built.
std::filesystem::path defaultAssetDir();
std::vector<std::filesystem::path> assetDirCandidates(const std::filesystem::path& binary);
std::filesystem::path findAssetDir(const std::filesystem::path& binary);

}  // namespace sky::app
