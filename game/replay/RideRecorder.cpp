/*
 * Turns a ride into a RideRecord while it is played and files it when it stops. Engine hooks drive
 * one RideRecorder held in the engine's slots: a scene swap closes the ride under way and, for the
 * game play scene, snapshots the starting state. Clicks, pauses and control reads then append to
 * the record, while the end of a frame adds its length and checks for a reason to stop. finish()
 * saves the text as the newest recent ride and, when it beats the stored one, as the career
 * level's best run, which later rides load as a ghost.
 */
#include "game/replay/RideRecorder.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/ProgressStore.h"
#include "game/level/GameManager.h"
#include "game/replay/ReplayGhost.h"
#include "game/shell/Keys.h"
#include "game/shell/SceneNames.h"
#include "kit/autopilot/Autopilot.h"

namespace sky::game {

namespace fs = std::filesystem;

fs::path replayFolder(const fs::path& dataDir) {
    return dataDir / "replays";
}

fs::path recentRidePath(const fs::path& dataDir, int n) {
    return replayFolder(dataDir) / ("recent-" + std::to_string(n) + ".replay");
}

// Pads the level to two digits, so level 7 gives best-level-07.replay. Even the longest int makes
// 29 characters, which fits the buffer with its terminator.
fs::path bestRunPath(const fs::path& dataDir, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "best-level-%02d.replay", level);
    return replayFolder(dataDir) / name;
}

std::optional<RideRecord> readRideRecord(const fs::path& file, std::string& why) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec) {
        why = "cannot read it (" + ec.message() + ")";
        return std::nullopt;
    }
    // Checked before the file is opened, so an oversized one is refused without being pulled into
    // memory.
    if (size > RideRecord::kMaxBytes) {
        why = "larger than " + std::to_string(RideRecord::kMaxBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        why = "cannot read it";
        return std::nullopt;
    }
    return parseRideRecord(text.str(), why);
}

namespace {

// One engine's recording: the ride under way, if any.
struct RideRecorder {
    fs::path dataDir;
    bool recording = false;
    RideRecord ride;
    double startFixedTime = 0, fixedStep = 0.02;
    uint32_t nextPoseStep = 0;
    Handle<GameManager> manager;

    ~RideRecorder() {
        // The game closed mid-ride: that leaves the scene too.
        if (recording) finish(RideRecord::Stop::Left);
    }

    uint32_t stepsNow(Engine& e) const {
        // Rounds to the nearest step because the floating-point quotient may land just beside a
        // whole number: 2.9999 has to count as 3 steps, where truncation would give 2.
        return uint32_t(std::lround((e.clock().fixedTime() - startFixedTime) / fixedStep));
    }

    void start(Engine& e) {
        ride = RideRecord{};
        ride.version = gameVersion();
        ride.seed = e.config().seed;
        ride.platform = e.config().platform;
        for (const auto& [key, value] : e.prefs().values())
            if (storableKey(key))
                ride.prefs[key] = value;
            else
                log::warning("Replay: the stored key \"" + key +
                             "\" is not one word; the recording leaves it out");
        ride.mode = e.prefs().read(keys::SelectedMode);
        ride.level = e.prefs().read(keys::selectedLevelNumber);
        ride.vehicle = e.prefs().read(keys::SelectedVehicleIndex);
        ride.randomState = e.random().saveState();
        ride.clock = e.clock().state();
        // Later step counts are measured from here, so with the clock already at 60 s and a step
        // of 0.02 s, 60.02 s is step 1.
        startFixedTime = e.clock().fixedTime();
        fixedStep = e.clock().fixedStep();
        nextPoseStep = 0;
        manager.reset();
        recording = true;
    }

    void frameEnded(Engine& e) {
        if (!recording) return;
        ride.frameDt.push_back(e.clock().state().unscaledDelta);
        // The frame's length is already stored, so frames() counts the frame that just ended and
        // its zero-based index is one less.
        if (e.input().backPressed()) ride.backFrames.push_back(ride.frames() - 1);
        ride.steps = stepsNow(e);
        if (ride.frames() == 1) showBestRun(e);
        if (!manager)
            if (Object* o = e.findWithTag("gameManager")) manager = o->get<GameManager>();
        // Without a manager only the limits can end the ride here. Completion is tested before
        // them, so a ride that completes in the very frame that reaches a bound is still filed as
        // Complete.
        GameManager* gm = manager.get();
        if (gm && gm->completed())
            finish(RideRecord::Stop::Complete);
        else if (gm && gm->levelFailPanel && gm->levelFailPanel->activeInHierarchy())
            finish(RideRecord::Stop::Failed);
        else if (ride.frames() >= RideRecord::kMaxFrames || ride.reads() >= RideRecord::kMaxReads ||
                 ride.steps >= RideRecord::kMaxSteps || events() >= RideRecord::kMaxEvents)
            finish(RideRecord::Stop::Limit);
    }

    // Poses count too and can take most of the room: one per 5 steps makes about 18000 over the
    // 90000 steps allowed, leaving some 2000 of the 20000 for clicks, back presses and pauses.
    size_t events() const {
        return ride.clicks.size() + ride.backFrames.size() + ride.pauses.size() + ride.poses.size();
    }

    void paused(Engine& e, bool on) {
        if (recording)
            ride.pauses.push_back({ride.frames(), e.framePhase() != Engine::FramePhase::Between, on});
    }

    // The level's best run rides along as a ghost, from the end of the ride's first frame.
    void showBestRun(Engine& e) {
        if (ride.mode != modes::Career) return;
        std::string why;
        fs::path file = bestRunPath(dataDir, ride.level);
        std::error_code ec;
        if (!fs::exists(file, ec)) return;
        auto best = readRideRecord(file, why);
        if (!best)
            log::info("Ghost: the best run of level " + std::to_string(ride.level) + " is not shown: " + why);
        else if (Object* ghost =
                     best->level == ride.level ? ReplayGhost::spawn(e, *best, startFixedTime) : nullptr)
            log::info("Ghost: the best run of level " + std::to_string(ride.level) + " (" +
                      std::to_string(best->steps) + " steps) " +
                      (ghost->activeSelf() ? "rides along" : "is hidden (\"ShowGhost\" is 0)"));
    }

    void clicked(Engine& e, Object& button) {
        // Only what came from outside: the game's own clicks happen again in a replay.
        if (!recording || e.framePhase() == Engine::FramePhase::Running) return;
        ride.clicks.push_back({ride.frames(), e.framePhase() == Engine::FramePhase::Input, button.path()});
    }

    void read(Engine& e, const kit::VehicleState& s, const kit::VehicleControls& c) {
        if (!recording) return;
        ride.controls.push_back(c);
        // Read inside a step, before its physics: the pose is the one after the steps before it.
        uint32_t now = stepsNow(e);
        // With the clock three steps past the start, the pose belongs to step 2. The zero case
        // keeps the unsigned value from wrapping.
        uint32_t step = now > 0 ? now - 1 : 0;
        // Poses fall on steps 0, 5, 10 and so on while reads come in every step. A second vehicle
        // reading in the same step adds none, because nextPoseStep has already moved on.
        if (s.self && step >= nextPoseStep) {
            Pose p = s.self->transform().worldPose();
            char kind = s.kind == kit::VehicleKind::Bike       ? 'b'
                        : s.kind == kit::VehicleKind::Aircraft ? 'a'
                                                               : 'h';
            ride.poses.push_back({step, kind, p.position, p.rotation});
            nextPoseStep = step + RideRecord::kPoseEvery;
        }
    }

    void finish(RideRecord::Stop stop) {
        recording = false;
        ride.stop = stop;
        if (ride.frames() == 0) return;  // left in the frame it came in: nothing to keep
        std::string text = writeRideRecord(ride);
        std::error_code ec;
        // Drops recent-5, then moves 4 to 5, 3 to 4, 2 to 3 and 1 to 2. Going from the highest
        // number down vacates each target before it is needed and leaves recent-1 free for this
        // ride.
        fs::remove(recentRidePath(dataDir, kRecentRides), ec);
        for (int n = kRecentRides - 1; n >= 1; --n)
            if (fs::exists(recentRidePath(dataDir, n), ec))
                fs::rename(recentRidePath(dataDir, n), recentRidePath(dataDir, n + 1), ec);
        std::string why;
        fs::path recent = recentRidePath(dataDir, 1);
        if (!writeFileAtomically(recent, text, &why)) {
            log::warning("Replay not saved: " + why);
            return;
        }
        log::info("Replay saved: " + recent.string() + " (" + stopName(stop) + ", " +
                  std::to_string(ride.steps) + " steps)");
        if (stop != RideRecord::Stop::Complete || ride.mode != modes::Career) return;
        fs::path best = bestRunPath(dataDir, ride.level);
        std::string oldWhy;
        auto old = readRideRecord(best, oldWhy);
        // Fewer steps win and a tie keeps the older run: against 1500 stored steps, 1500 changes
        // nothing and 1499 replaces it. A best file that is missing, unreadable or not marked
        // Complete is replaced too.
        if (old && old->stop == RideRecord::Stop::Complete && old->steps <= ride.steps) return;
        if (writeFileAtomically(best, text, &why))
            log::info("Replay: best run of level " + std::to_string(ride.level) + " (" +
                      std::to_string(ride.steps) + " steps)");
        else
            log::warning("Best run not saved: " + why);
    }
};

}  // namespace

void installRideRecorder(Engine& engine) {
    auto& recorder = engine.slots().get<RideRecorder>();
    recorder.dataDir = engine.config().dataDir;
    EngineWatch watch;
    watch.sceneSwapping = [](Engine& e) {
        auto& r = e.slots().get<RideRecorder>();
        // Must come before start(), which overwrites the ride. Reloading the game play scene
        // therefore files the abandoned ride as Left.
        if (r.recording) r.finish(RideRecord::Stop::Left);
        if (e.scene().name() == scenes::GamePlay) r.start(e);
    };
    watch.frameEnded = [](Engine& e) { e.slots().get<RideRecorder>().frameEnded(e); };
    watch.clicked = [](Engine& e, Object& button) { e.slots().get<RideRecorder>().clicked(e, button); };
    watch.applicationPaused = [](Engine& e, bool on) { e.slots().get<RideRecorder>().paused(e, on); };
    engine.addWatch(std::move(watch));
    engine.slots().get<kit::ControlsTap>().onRead = [](Engine& e, const kit::VehicleState& s,
                                                       kit::VehicleControls& c) {
        e.slots().get<RideRecorder>().read(e, s, c);
    };
}

}  // namespace sky::game
