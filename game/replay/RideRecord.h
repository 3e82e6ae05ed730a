#pragma once
// One ride in "Game Play" as an input log: what the ride started from (version, seed,
// platform, stored values, the generator and the clock as the scene swapped in) and what
// happened in it (each frame's length, the controls of every read a vehicle made, the
// buttons that fired, the back key), plus the vehicle's pose every few reads for a ghost.
// The text format is in DESIGN.md ("Replays"); `parseRideRecord` refuses anything that
// does not read back whole.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/platform/Platform.h"
#include "kit/input/VehicleControls.h"

namespace sky::game {

// The game version a recording must match to be replayed.
const char* gameVersion();

struct RideRecord {
    static constexpr int kFormat = 1;
    // The bound: a ride longer than this stops being recorded (30 minutes of steps).
    static constexpr uint32_t kMaxSteps = 90000;
    static constexpr uint32_t kMaxReads = 2 * kMaxSteps;  // a bike and its aircraft may both read in a step
    static constexpr uint32_t kMaxFrames = 400000;        // 30 minutes at over 200 frames a second
    static constexpr uint32_t kMaxEvents = 20000;
    static constexpr size_t kMaxPrefs = 1024;
    static constexpr size_t kMaxBytes = 24u << 20;  // larger files are not read
    static constexpr uint32_t kPoseEvery = 5;       // fixed steps between two ghost poses

    enum class Stop { Complete, Failed, Left, Limit };

    struct Click {
        uint32_t frame = 0;    // frames of the ride before it (0: the frame the scene came in)
        bool inFrame = false;  // during that frame (the window's input) or just before it (the driver)
        std::string path;
    };
    // The application paused (the window lost focus) or resumed.
    struct Pause {
        uint32_t frame = 0;
        bool inFrame = false;
        bool paused = true;
    };
    struct GhostPose {
        uint32_t step = 0;  // fixed steps since the scene came in
        char kind = 'b';    // the form: b bike, a aircraft, h helicopter
        Vec3 position;
        Quat rotation;
    };

    std::string version;
    uint64_t seed = 1;
    PlatformKind platform = PlatformKind::Android;
    int mode = 0, level = 0, vehicle = 0;
    Stop stop = Stop::Left;
    uint32_t steps = 0;  // fixed steps from the scene's arrival to the stop
    std::map<std::string, int32_t, std::less<>> prefs;
    std::string randomState;
    Clock::State clock;
    std::vector<double> frameDt;                 // one per frame, the swap frame first
    std::vector<kit::VehicleControls> controls;  // one per read
    std::vector<Click> clicks;
    std::vector<uint32_t> backFrames;  // frames during which the back key read as pressed
    std::vector<Pause> pauses;
    std::vector<GhostPose> poses;

    uint32_t frames() const { return uint32_t(frameDt.size()); }
    uint32_t reads() const { return uint32_t(controls.size()); }
};

const char* stopName(RideRecord::Stop stop);
// A stored key a recording can hold: one word (no spaces or control characters).
bool storableKey(const std::string& key);

// The file's text (run-length coded), ending in a checksum line.
std::string writeRideRecord(const RideRecord& record);
// The record, or nullopt with `why` saying in one line what is wrong.
std::optional<RideRecord> parseRideRecord(const std::string& text, std::string& why);

}  // namespace sky::game
