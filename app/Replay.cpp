/*
 * Plays a recorded ride in a headless game of its own and checks that it ends as the recording
 * did. The game starts with the ride's seed and platform, runs to the main menu, takes over the
 * ride's stored values and then loads the level. From there the main loop steps the recorded
 * frames, while an engine watch and the controls tap feed in the recorded input. All of them share
 * one Playback in the engine's slots: the loop sets its frame number before each step, and the
 * callbacks read it. The callbacks must be in place before the level is loaded, because the scene
 * swap is what starts the playback.
 */
#include "app/Replay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/Game.h"
#include "app/StateHash.h"
#include "app/WindowRun.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/Button.h"
#include "game/level/GameManager.h"
#include "game/replay/RideRecorder.h"
#include "game/shell/SceneNames.h"
#include "kit/autopilot/Autopilot.h"

namespace sky::app {

namespace {

namespace fs = std::filesystem;

// A data folder of the replay's own: the player's progress is never touched.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "skyshift-replay.XXXXXX").string();
        // mkdtemp writes the final name into the pattern itself, so it needs a writable buffer. On
        // failure path stays empty, which the caller tests.
        if (char* made = ::mkdtemp(pattern.data())) path = made;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    // A copy would delete the folder while the other one still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// What the replay feeds the game, in the ride's own order.
struct Playback {
    // Not owned: it points into runReplay's ride, declared before the engine and so destroyed
    // after it.
    const game::RideRecord* ride = nullptr;
    bool started = false;
    uint32_t frame = 0;  // the ride's frame now playing (0: the one the scene came in)
    // Control reads so far, over all vehicles together; also the index of the next recorded
    // control.
    size_t read = 0;
    bool overrun = false;

    // What came from outside at this point of the ride: buttons, and the application's pauses.
    void clickAll(Engine& e, bool inFrame) {
        // The main loop asks for the entries with inFrame false before it steps the engine, the
        // watch for those with inFrame true once the frame has started. Pauses are applied ahead
        // of clicks.
        for (const auto& p : ride->pauses)
            if (p.frame == frame && p.inFrame == inFrame) e.setApplicationPaused(p.paused);
        for (const auto& c : ride->clicks) {
            if (c.frame != frame || c.inFrame != inFrame) continue;
            // Looked up at the moment of the click, since the path may lead to another object by
            // then. A click that fails only warns; the playback goes on.
            Object* o = e.scene().findPath(c.path);
            Button* b = o ? o->get<Button>() : nullptr;
            if (!b || !b->click()) log::warning("Replay: the button " + c.path + " could not be clicked");
        }
    }
};

}  // namespace

int runReplay(const Options& o) {
    std::string why;
    auto ride = game::readRideRecord(o.replay, why);
    if (!ride) {
        std::cerr << "skyshift: replay " << o.replay << " refused: " << why << "\n";
        return 2;
    }
    // Declared before the engine, so the folder is removed only after the engine is gone.
    TempFolder data;
    if (data.path.empty()) {
        std::cerr << "skyshift: replay: no temporary folder to play in\n";
        return 1;
    }
    Options run = o;
    run.dataDir = data.path;
    run.seed = ride->seed;
    run.platform = ride->platform;
    run.platformGiven = true;
    Options windowOptions = o;
    windowOptions.headless = !o.window;
    auto window = openWindowFor(windowOptions);
    run.headless = true;  // as a scripted run: the fixed frame step, this machine only
    auto engine = startGame(run);
    if (window) engine->setPresenter(window.get());
    // Each return after the engine has started goes through here, so the presenter is detached
    // before the engine and the window are destroyed.
    auto done = [&](int rc) {
        engine->setPresenter(nullptr);
        return rc;
    };

    // The way a player comes: through the start-up to the main menu, and from there into
    // the level with the ride's stored values.
    for (int i = 0; i < 60 * 60 && engine->scene().name() != scenes::MainMenu; ++i) engine->frame(o.frameDt);
    if (engine->scene().name() != scenes::MainMenu) {
        std::cerr << "skyshift: replay: the game did not reach the main menu\n";
        return done(1);
    }
    // Erased after the start-up, so nothing stored on the way to the menu stays beside the ride's
    // values.
    engine->prefs().eraseAll();
    for (const auto& [key, value] : ride->prefs) engine->prefs().write(key, value);

    auto& play = engine->slots().get<Playback>();
    play.ride = &*ride;
    EngineWatch watch;
    watch.sceneSwapping = [](Engine& e) {
        auto& p = e.slots().get<Playback>();
        // Restores once, at the swap into the level. Done before the load, the frames spent
        // loading could move the generator and the clock on.
        if (p.started || e.scene().name() != scenes::GamePlay) return;
        // The ride picks up with the generator and the clock exactly as they were.
        e.random().loadState(p.ride->randomState);
        e.clock().restore(p.ride->clock);
        p.started = true;
    };
    watch.frameStarted = [](Engine& e) {
        auto& p = e.slots().get<Playback>();
        if (!p.started) return;
        for (uint32_t f : p.ride->backFrames)
            if (f == p.frame) e.input().queueBack();
        p.clickAll(e, true);
    };
    engine->addWatch(std::move(watch));
    engine->slots().get<kit::ControlsTap>().onRead = [](Engine& e, const kit::VehicleState&,
                                                        kit::VehicleControls& c) {
        auto& p = e.slots().get<Playback>();
        if (!p.started) return;
        // Controls are handed out purely by order of reading, so the vehicles must read in the
        // recorded order. Past the end the live controls stay as they are, but the count goes on,
        // so the final message can say 503 read against 500 held.
        if (p.read < p.ride->controls.size())
            c = p.ride->controls[p.read];
        else
            p.overrun = true;
        ++p.read;
    };

    engine->loadSceneAsync(scenes::GamePlay);
    for (int i = 0; i < 60 * 60 && !play.started; ++i) engine->frame(o.frameDt);
    if (!play.started) {
        std::cerr << "skyshift: replay: \"" << scenes::GamePlay << "\" did not load\n";
        return done(1);
    }
    auto next = std::chrono::steady_clock::now();
    // Frame 0 was played by the loading loop above. A ride of 300 frames steps 1 to 299 here and
    // leaves play.frame at 300, which later tells a full playback from one cut short.
    for (play.frame = 1; play.frame < ride->frames(); ++play.frame) {
        if (engine->platform().quitRequested() || (window && window->closed())) break;
        double dt = ride->frameDt[play.frame];
        if (window) {
            // Added to the previous due time and not to the present, so a late frame is made up by
            // shorter sleeps and the delays don't add up.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(dt));
            std::this_thread::sleep_until(next);
        }
        play.clickAll(*engine, false);
        engine->frame(dt);
    }
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(stateHash(*engine)));
    std::cout << "hash " << hash << std::endl;

    // The ride must have gone as recorded: every control read, and the same end.
    bool complete = false, failed = false;
    // Without a game manager both flags stay false, so a recording that ended complete or failed
    // counts as different.
    if (Object* m = engine->findWithTag("gameManager"))
        if (auto* gm = m->get<GameManager>()) {
            complete = gm->completed();
            failed = gm->levelFailPanel && gm->levelFailPanel->activeInHierarchy();
        }
    std::string differs;
    if (play.overrun || play.read != ride->reads())
        differs = "the vehicles read " + std::to_string(play.read) + " controls, the recording holds " +
                  std::to_string(ride->reads());
    else if ((ride->stop == game::RideRecord::Stop::Complete) != complete)
        differs = complete ? "the level is complete, the recording was not" : "the level is not complete";
    else if ((ride->stop == game::RideRecord::Stop::Failed) != failed)
        differs = failed ? "the level failed, the recording did not" : "the level has not failed";
    // A playback ended early by the player is not judged: play.frame is then below the ride's
    // count and the result is 0.
    if (!differs.empty() && play.frame == ride->frames()) {
        std::cerr << "skyshift: replay " << o.replay << " went another way: " << differs << "\n";
        return done(1);
    }
    return done(0);
}

}  // namespace sky::app
