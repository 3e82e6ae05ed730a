/*
 * Plays scripts with the built game and judges it from outside, by its exit status and the text it
 * printed. Status 0 means the script ran through, 2 a command line that was refused, 3 a command
 * or script that could not be carried out, and 4 an expectation that did not hold. Tests that only
 * vary the script or add options go through play(); those that need a command line or environment
 * of their own call runGame. The word splitter alone is tested in-process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/Driver.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace {

using PlayResult = skytest::GameRun;

// Plays a script with the real executable, as a journey would.
PlayResult play(const std::string& script, const std::string& extraArgs = "") {
    return skytest::playScript(script, extraArgs);
}

TEST(DriverWords, QuotesKeepSpacesAndEscapes) {
    std::string err;
    // Two spaces before "press" must not yield an empty word, and \" inside quotes becomes a plain
    // quote. `err` stays empty on success; it is the only sign of failure checked for the unclosed
    // quote.
    auto w = sky::app::Driver::splitWords(R"(until-scene "Main Menu" 5  press "a \"b\"")", err);
    EXPECT_TRUE(err.empty());
    EXPECT_EQ(w, (std::vector<std::string>{"until-scene", "Main Menu", "5", "press", "a \"b\""}));
    sky::app::Driver::splitWords("say \"unclosed", err);
    EXPECT_EQ(err, "unclosed quote");
}

TEST(DriverRun, CommandsThatCannotBeCarriedOutExitWith3) {
    // The number cases cover text that a plain number parser would let through: nan and inf are
    // turned down as no numbers at all, 1e12 because it is too large to use, and -1 because frames
    // cannot be negative.
    struct Case {
        const char* script;
        const char* line;
    } cases[] = {
        {"until-scene Nowhere 0.5\n", "error: timeout waiting for scene Nowhere"},
        {"get NoSuchComponent.x\n", "error: unknown component 'NoSuchComponent'"},
        {"dump path:No/Such/Object\n", "error: no object at path 'No/Such/Object'"},
        {"press LoadingManager.LoadLevel Nowhere\n", "error: no active button is bound to"},
        {"call LoadingManager.LoadLevel\n", "takes 1 argument"},
        {"fly away\n", "error: unknown command 'fly'"},
        {"frames -1\n", "error: '-1' is not a frame count"},
        {"frames 1e12\n", "error: '1e12' is not a frame count"},
        {"seconds nan\n", "error: 'nan' is not a number"},
        {"seconds inf\n", "error: 'inf' is not a number"},
        {"seconds 1e12\n", "error: '1e12' is not a usable number"},
    };
    for (auto& c : cases) {
        PlayResult r = play(c.script);
        EXPECT_EQ(r.status, 3) << c.script << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.script << r.out;
    }
}

TEST(DriverRun, PrintsValuesAndLogLinesAsTheyHappen) {
    // The pref is read before and after it is set, 0 and then 77. Loading a scene that does not
    // exist only logs an error, and the run still ends with 0: an error line in the log does not
    // by itself fail a script. The `scene` after `quit` is there to show that it does not run.
    PlayResult r = play(
        "# comments and blank lines are skipped\n\n"
        "scene\nget LoadingManager.loadingText\npref TotalEarning\nsetpref TotalEarning 77\npref "
        "TotalEarning\n"
        "timescale\nvolume\ncall LoadingManager.LoadLevel \"No Such Scene\"\nframes 2\nquit\nscene\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // The search is case-sensitive, so "log: Scene loaded: Start" does not count as the "scene
    // Start" that the command prints. The check after the loop, for a second "scene Start", relies
    // on that.
    for (const char* line :
         {"log: Scene loaded: Start", "scene Start",
          "LoadingManager.loadingText = \"Canvas/LoadingPanel/Percent\"", "pref TotalEarning 0",
          "pref TotalEarning 77", "timescale 1", "volume 1", "error: Scene 'No Such Scene' cannot be loaded"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // Nothing runs after quit.
    EXPECT_EQ(r.out.find("scene Start", r.out.find("scene Start") + 1), std::string::npos) << r.out;
}

TEST(DriverRun, SetOverridesASceneValueForEveryInstance) {
    PlayResult r = play("get Splash.ClearData\n", "--set Splash.ClearData=true");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Splash.ClearData = true"), std::string::npos) << r.out;
}

TEST(DriverRun, SetNamingNoSettableFieldIsABadCommandLine) {
    // An unknown component, an unknown field and a field that --set may not touch are treated
    // alike, with 2 and not the 3 a failing script command would give.
    for (const char* set :
         {"--set Nope.x=1", "--set Splash.NoSuchField=1", "--set LoadingManager.instance=1"}) {
        PlayResult r = play("scene\n", set);
        EXPECT_EQ(r.status, 2) << set << r.out;
    }
    PlayResult text = play("expect-get Text.text 123\n", "--set Text.text=123");
    EXPECT_EQ(text.status, 0) << text.out;  // a text field takes the bare word as text
}

TEST(DriverRun, ScriptThatCannotBeReadIsAnErrorSayingWhy) {
    skytest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "folder");
    std::ofstream(dir.path() / "long.txt") << "frames 1\n"
                                           << std::string(sky::app::Driver::kMaxLineBytes + 1, 'a');
    // Shell words after the binary (one case feeds it a folder as standard input).
    const std::string game = "--headless --data-dir " + (dir.path() / "data").string();
    // Opening a folder can succeed while reading from it fails, so the first two cases reach the
    // read error by file name and by standard input. The last one is readable but has a line that
    // is too long.
    struct Case {
        const char* name;
        std::string cmd;
        const char* line;
    } cases[] = {
        {"a folder", game + " --script " + (dir.path() / "folder").string(),
         "error: the script cannot be read"},
        {"standard input that fails", game + " --script - < " + (dir.path() / "folder").string(),
         "error: the script cannot be read"},
        {"a line past the limit", game + " --script " + (dir.path() / "long.txt").string(),
         "error: script line 2 is longer than"},
    };
    for (const Case& c : cases) {
        PlayResult r = skytest::runGame(c.cmd);
        EXPECT_EQ(r.status, 3) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.name << "\n" << r.out;
    }
}

TEST(DriverRun, OptionsThatNameNothingAreRefusedAtStart) {
    struct Case {
        const char* args;
        const char* line;
    } cases[] = {
        {"--assets /no/such/folder", "skyshift: --assets /no/such/folder: no such folder"},
        {"--set CapsuleCollider.radius=2", "skyshift: --set CapsuleCollider.radius: no scene or template"},
    };
    for (const Case& c : cases) {
        PlayResult r = play("scene\n", c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.args << "\n" << r.out;
        // The script's only command would print "scene Start"; its absence shows that the options
        // were checked before the script began.
        EXPECT_EQ(r.out.find("scene Start"), std::string::npos) << "nothing ran";
    }
}

// `drive` waits across frames; the start-up scene's text goes when "Main Menu" replaces it.
TEST(DriverRun, DriveWhoseTargetGoesAwayFailsNamingIt) {
    // The target is found when the command starts and is lost while it waits. The text searched
    // for stops at the opening bracket, so what the message says inside the brackets is left open.
    PlayResult r = play("drive comp:Text 20\n");
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("error: drive: the target comp:Text ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("went away"), std::string::npos) << r.out;
}

TEST(DriverRun, FailedExpectationExitsWith4) {
    // Nothing has set this pref in the run, so it reads 0 and the expectation of 5 fails.
    PlayResult r = play("expect-pref TotalEarning 5\n");
    EXPECT_EQ(r.status, 4) << r.out;
    EXPECT_NE(r.out.find("error: expectation failed: pref TotalEarning is 0, expected 5"), std::string::npos)
        << r.out;
}

TEST(CheckScenesCommand, FailsNamingTheFaultOnABrokenScene) {
    skytest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes");
    std::filesystem::create_directories(dir.path() / "config");
    // The scene is well-formed JSON, and its one fault is the reference: Canvas has no child
    // called Gone. The message must lead there by scene, object, component and field.
    std::ofstream(dir.path() / "scenes" / "broken.json")
        << R"({"name": "Broken", "objects": [{"name": "Canvas", "components": [{"type": "LoadingManager", "loadingBar": "Canvas/Gone"}]}]})";
    auto [status, out] = skytest::runGame("--check-scenes --assets " + dir.path().string());
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("Broken: Canvas LoadingManager.loadingBar: unresolved reference 'Canvas/Gone'"),
              std::string::npos)
        << out;
}

// A machine without a display (a server, CI, a fresh install over ssh) gets the headless
// demo, which ends by itself; before, SDL opened a window that drew nowhere and the game
// ran unseen until killed.
TEST(PlayWithoutDisplay, PlaysTheHeadlessDemoAndEnds) {
    skytest::TempDir dir;
    // The second argument goes in front of the binary. `env -u` takes away both display variables
    // and any SDL video driver the caller had chosen, which could stand in for a display. `timeout
    // 60` kills a game that does not end by itself and then returns 124, so a hang fails the
    // status check instead of blocking the tests.
    auto [status, out] = skytest::runGame("--data-dir " + (dir.path() / "data").string() + " --run-seconds 5",
                                          "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("playing headless"), std::string::npos) << out;
    EXPECT_NE(out.find("Scene at the end: Main Menu"), std::string::npos) << out;
}

}  // namespace
