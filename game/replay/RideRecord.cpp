/*
 * Writes a ride recording as lines of text and reads it back strictly. writeRideRecord puts out a
 * header, the game version, single values, run-length lines for frame times and controls, then
 * events and poses, and closes with a checksum over all of it. parseRideRecord checks size,
 * format, game version and checksum in that order, and only then the lines between, which Words
 * splits and checks for range. The "frames" and "reads" counts must come before the lines they
 * bound. A failure returns nothing and leaves the reason in why.
 */
#include "game/replay/RideRecord.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/Random.h"

namespace sky::game {

namespace {

constexpr const char* kMagic = "skyshift-replay";
// Indexed by the value of RideRecord::Stop, so the order must match that enum. The reader turns a
// name back into its index here, and both loops count on four names.
constexpr const char* kStops[] = {"complete", "failed", "left", "limit"};

// Mixes in each byte by xor and then a multiplication that wraps at 64 bits. The writer and the
// reader share it, so a changed constant would make existing recordings fail their checksum.
uint64_t fnv(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Padded to 16 digits, so 255 gives 00000000000000ff. The reader compares this text, not the
// number.
std::string hex(uint64_t v) {
    char b[20];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

// Shortest text that reads back to the same float or double.
std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", double(v));
    return b;
}
// A double needs up to 17 significant digits to read back unchanged, where a float needs 9.
std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// Fixes the order of the seven numbers on a "c" line for both the writer and the reader; a new
// order would change what stored recordings mean. The pointer leads into c, so the reader stores
// through it. i must be below 7.
float* controlField(kit::VehicleControls& c, size_t i) {
    float* f[] = {&c.throttle, &c.brake, &c.steer, &c.pitch, &c.roll, &c.yaw, &c.lift};
    return f[i];
}

// Words of one line, read strictly: every number whole, finite and within its range.
class Words {
  public:
    // Splitting at white space loses how many blanks stood between the words, so text that must
    // stay exact is cut from the raw line instead.
    Words(const std::string& line, size_t number) : number_(number) {
        std::istringstream in(line);
        std::string w;
        while (in >> w) words_.push_back(w);
    }
    size_t size() const { return words_.size(); }
    // No bounds check here: callers test the word count first.
    const std::string& operator[](size_t i) const { return words_[i]; }
    std::string where() const { return "line " + std::to_string(number_); }

    // strtoull accepts a minus sign and wraps, so "-1" would come out as the largest value; hence
    // the test of the first character. *end catches trailing text as in "12x", and errno catches
    // overflow, which is why it is cleared first. out keeps its old value on failure.
    bool whole(size_t i, uint64_t lo, uint64_t hi, uint64_t& out, std::string& why) const {
        const std::string& s = words_[i];
        char* end = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(s.c_str(), &end, 10);
        if (s.empty() || s[0] == '-' || *end || errno || v < lo || v > hi) {
            why = where() + ": '" + s + "' is not a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi);
            return false;
        }
        out = v;
        return true;
    }
    // Read as a long long, which has at least 64 bits, so a number too large for 32 is refused
    // rather than cut: -2147483648 passes, 2147483648 does not.
    bool signedWhole(size_t i, int32_t& out, std::string& why) const {
        const std::string& s = words_[i];
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(s.c_str(), &end, 10);
        if (s.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX) {
            why = where() + ": '" + s + "' is not a 32-bit whole number";
            return false;
        }
        out = int32_t(v);
        return true;
    }
    // strtod also reads "inf" and "nan", and turns "1e999" into infinity. A NaN is neither below
    // lo nor above hi, so the finite test is what stops it.
    bool real(size_t i, double lo, double hi, double& out, std::string& why) const {
        const std::string& s = words_[i];
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        if (s.empty() || *end || !std::isfinite(v) || v < lo || v > hi) {
            why = where() + ": '" + s + "' is not a number from " + num(lo) + " to " + num(hi);
            return false;
        }
        out = v;
        return true;
    }
    // The range is tested on the double, before the value is rounded to a float.
    bool realF(size_t i, double lo, double hi, float& out, std::string& why) const {
        double v = 0;
        if (!real(i, lo, hi, v, why)) return false;
        out = float(v);
        return true;
    }

  private:
    std::vector<std::string> words_;
    size_t number_;
};

}  // namespace

// Set by the build. A recording is read only when its stored version equals this text exactly.
const char* gameVersion() {
    return SKY_GAME_VERSION;
}

// A blank or line break inside a key would split its "pref" line, which must hold exactly three
// words. Bytes above 0x7f pass, so UTF-8 letters are allowed.
bool storableKey(const std::string& key) {
    if (key.empty()) return false;
    for (unsigned char c : key)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

const char* stopName(RideRecord::Stop stop) {
    return kStops[size_t(stop)];
}

std::string writeRideRecord(const RideRecord& r) {
    std::ostringstream out;
    out << kMagic << " " << RideRecord::kFormat << "\n";
    out << "game " << r.version << "\n";
    out << "seed " << r.seed << "\n";
    out << "platform " << platformName(r.platform) << "\n";
    out << "mode " << r.mode << "\nlevel " << r.level << "\nvehicle " << r.vehicle << "\n";
    out << "stop " << stopName(r.stop) << "\n";
    // These counts go out ahead of the runs and events, because the reader checks those against
    // them as it goes.
    out << "frames " << r.frames() << "\nreads " << r.reads() << "\nsteps " << r.steps << "\n";
    // A key that cannot be stored is left out without a message, so the rest of the recording
    // stays readable.
    for (const auto& [key, value] : r.prefs)
        if (storableKey(key)) out << "pref " << key << " " << value << "\n";
    out << "rng " << r.randomState << "\n";
    const Clock::State& c = r.clock;
    out << "clock " << num(c.time) << " " << num(c.unscaledTime) << " " << num(c.fixedTime) << " "
        << num(c.delta) << " " << num(c.unscaledDelta) << " " << num(c.accumulator) << " " << num(c.timeScale)
        << " " << c.frame << "\n";
    // Equal neighbours share one line: 0.5, 0.5, 0.25 become "dt 2 0.5" and "dt 1 0.25".
    for (size_t i = 0; i < r.frameDt.size();) {
        size_t j = i;
        while (j < r.frameDt.size() && r.frameDt[j] == r.frameDt[i]) ++j;
        out << "dt " << (j - i) << " " << num(r.frameDt[i]) << "\n";
        i = j;
    }
    for (size_t i = 0; i < r.controls.size();) {
        size_t j = i;
        while (j < r.controls.size() && r.controls[j] == r.controls[i]) ++j;
        // A copy, since controlField takes a reference it may change.
        kit::VehicleControls v = r.controls[i];
        out << "c " << (j - i);
        for (size_t f = 0; f < 7; ++f) out << " " << num(*controlField(v, f));
        out << "\n";
        i = j;
    }
    for (const auto& k : r.clicks)
        out << "click " << k.frame << " " << (k.inFrame ? "in" : "before") << " " << k.path << "\n";
    for (uint32_t f : r.backFrames) out << "back " << f << "\n";
    for (const auto& p : r.pauses)
        out << "pause " << p.frame << " " << (p.inFrame ? "in" : "before") << " " << (p.paused ? 1 : 0)
            << "\n";
    for (const auto& p : r.poses)
        out << "pose " << p.step << " " << p.kind << " " << num(p.position.x) << " " << num(p.position.y)
            << " " << num(p.position.z) << " " << num(p.rotation.x) << " " << num(p.rotation.y) << " "
            << num(p.rotation.z) << " " << num(p.rotation.w) << "\n";
    std::string body = out.str();
    // The body ends in a line break, and that break is part of the checksum.
    return body + "end " + hex(fnv(body)) + "\n";
}

std::optional<RideRecord> parseRideRecord(const std::string& text, std::string& why) {
    // Checked before the text is split, so an oversized one costs no further memory here.
    if (text.size() > RideRecord::kMaxBytes) {
        why = "larger than " + std::to_string(RideRecord::kMaxBytes) + " bytes";
        return std::nullopt;
    }
    std::vector<std::string> lines;
    {
        size_t at = 0;
        while (at < text.size()) {
            size_t nl = text.find('\n', at);
            // A last line without a break still counts, while a break at the very end adds no
            // empty line: "a\nb\n" gives two lines.
            if (nl == std::string::npos) nl = text.size();
            lines.push_back(text.substr(at, nl - at));
            at = nl + 1;
        }
    }
    // The version first: a recording of another version is named as such, whatever else it holds.
    if (lines.empty() || lines[0] != std::string(kMagic) + " " + std::to_string(RideRecord::kFormat)) {
        why = lines.empty() || lines[0].rfind(kMagic, 0) != 0
                  ? "not a replay (no '" + std::string(kMagic) + "' header)"
                  : "replay format '" + lines[0].substr(std::string(kMagic).size()) + "' is not " +
                        std::to_string(RideRecord::kFormat);
        return std::nullopt;
    }
    RideRecord r;
    if (lines.size() < 2 || lines[1].rfind("game ", 0) != 0) {
        why = "line 2: no game version";
        return std::nullopt;
    }
    // All that follows the five characters of "game ", blanks included.
    r.version = lines[1].substr(5);
    if (r.version != gameVersion()) {
        why = "recorded by version " + r.version + ", this is " + gameVersion();
        return std::nullopt;
    }
    // The checksum line last: anything cut short or changed stops here.
    size_t endAt = text.rfind("\nend ");
    // The text must end in a line break after an "end" line, so a recording cut inside its last
    // line is refused even if the checksum digits are all there.
    if (endAt == std::string::npos || text.back() != '\n' || lines.back().rfind("end ", 0) != 0) {
        why = "truncated: no end line";
        return std::nullopt;
    }
    // The + 1 keeps the line break before "end", as the writer counted it.
    std::string body = text.substr(0, endAt + 1);
    if (lines.back() != "end " + hex(fnv(body))) {
        why = "damaged: the checksum does not match";
        return std::nullopt;
    }
    // Both stay 0 until their lines are read, so a "dt" or "c" line placed ahead of them is
    // refused as going past 0.
    uint64_t frames = 0, reads = 0;
    bool haveFrames = false, haveReads = false, haveRng = false, haveClock = false;
    std::string seen;
    // Starts after the header and the game version and stops before the "end" line, all checked
    // above. Messages count lines from 1, hence n + 1.
    for (size_t n = 2; n + 1 < lines.size(); ++n) {
        Words w(lines[n], n + 1);
        if (w.size() == 0) {
            why = w.where() + ": empty";
            return std::nullopt;
        }
        const std::string& k = w[0];
        // want includes the key word itself, so the message names one less: count(3) reports
        // "takes 2 values".
        auto count = [&](size_t want) {
            if (w.size() == want) return true;
            why = w.where() + ": '" + k + "' takes " + std::to_string(want - 1) + " values";
            return false;
        };
        uint64_t u = 0;
        if (k == "seed") {
            if (!count(2) || !w.whole(1, 0, UINT64_MAX, r.seed, why)) return std::nullopt;
        } else if (k == "platform") {
            if (!count(2)) return std::nullopt;
            auto p = parsePlatformKind(w[1]);
            if (!p) {
                why = w.where() + ": unknown platform '" + w[1] + "'";
                return std::nullopt;
            }
            r.platform = *p;
        } else if (k == "mode" || k == "level" || k == "vehicle") {
            // As stored, out of range or not: the level judges them as it does at its load.
            int32_t v = 0;
            if (!count(2) || !w.signedWhole(1, v, why)) return std::nullopt;
            (k == "mode" ? r.mode : k == "level" ? r.level : r.vehicle) = v;
        } else if (k == "stop") {
            if (!count(2)) return std::nullopt;
            size_t i = 0;
            while (i < 4 && w[1] != kStops[i]) ++i;
            if (i == 4) {
                why = w.where() + ": unknown stop '" + w[1] + "'";
                return std::nullopt;
            }
            r.stop = RideRecord::Stop(i);
        } else if (k == "frames") {
            if (!count(2) || !w.whole(1, 1, RideRecord::kMaxFrames, frames, why)) return std::nullopt;
            haveFrames = true;
        } else if (k == "reads") {
            if (!count(2) || !w.whole(1, 0, RideRecord::kMaxReads, reads, why)) return std::nullopt;
            haveReads = true;
        } else if (k == "steps") {
            if (!count(2) || !w.whole(1, 0, RideRecord::kMaxSteps, u, why)) return std::nullopt;
            r.steps = uint32_t(u);
        } else if (k == "pref") {
            int32_t v = 0;
            if (!count(3) || !w.signedWhole(2, v, why)) return std::nullopt;
            // Tested before the store, so at the limit even a key already present is refused.
            // Below it, a repeated key keeps its last value.
            if (r.prefs.size() >= RideRecord::kMaxPrefs) {
                why = w.where() + ": more than " + std::to_string(RideRecord::kMaxPrefs) + " stored values";
                return std::nullopt;
            }
            r.prefs[w[1]] = v;
        } else if (k == "rng") {
            r.randomState = lines[n].substr(4);
            // The state is tried on a throwaway generator, so one that does not load is reported
            // here with its line number.
            Random probe;
            if (!probe.loadState(r.randomState)) {
                why = w.where() + ": not a generator state";
                return std::nullopt;
            }
            haveRng = true;
        } else if (k == "clock") {
            Clock::State& c = r.clock;
            // The same order as in the writer; the chain stops at the first bad value, and why
            // describes that one.
            if (!count(9) || !w.real(1, 0, 1e9, c.time, why) || !w.real(2, 0, 1e9, c.unscaledTime, why) ||
                !w.real(3, 0, 1e9, c.fixedTime, why) || !w.real(4, 0, 100, c.delta, why) ||
                !w.real(5, 0, 1, c.unscaledDelta, why) || !w.real(6, 0, 100, c.accumulator, why) ||
                !w.realF(7, 0, 100, c.timeScale, why) || !w.whole(8, 0, UINT32_MAX, c.frame, why))
                return std::nullopt;
            haveClock = true;
        } else if (k == "dt") {
            double dt = 0;
            if (!count(3) || !w.whole(1, 1, RideRecord::kMaxFrames, u, why) || !w.real(2, 1e-6, 1, dt, why))
                return std::nullopt;
            // Tested before the list grows, so a short line with a huge run length cannot fill
            // memory. With 100 frames announced and 90 held, a run of 10 fits and 11 is refused.
            if (r.frameDt.size() + u > frames) {
                why = w.where() + ": run length " + w[1] + " goes past the " + std::to_string(frames) +
                      " frames";
                return std::nullopt;
            }
            r.frameDt.insert(r.frameDt.end(), size_t(u), dt);
        } else if (k == "c") {
            kit::VehicleControls v;
            if (!count(9) || !w.whole(1, 1, RideRecord::kMaxReads, u, why)) return std::nullopt;
            // Values start at word 2, after the run length. The first two, throttle and brake, go
            // from 0 to 1, the other five from -1 to 1.
            for (size_t f = 0; f < 7; ++f)
                if (!w.realF(2 + f, f < 2 ? 0 : -1, 1, *controlField(v, f), why)) return std::nullopt;
            if (r.controls.size() + u > reads) {
                why =
                    w.where() + ": run length " + w[1] + " goes past the " + std::to_string(reads) + " reads";
                return std::nullopt;
            }
            r.controls.insert(r.controls.end(), size_t(u), v);
        } else if (k == "click" || k == "back" || k == "pause" || k == "pose") {
            // One limit covers the four kinds together, not each by itself.
            if (r.clicks.size() + r.backFrames.size() + r.pauses.size() + r.poses.size() >=
                RideRecord::kMaxEvents) {
                why = w.where() + ": more than " + std::to_string(RideRecord::kMaxEvents) + " events";
                return std::nullopt;
            }
            if (k == "click") {
                // A path may hold blanks, so it is the rest of the raw line after the rebuilt
                // prefix: "click 12 in Menu/Play Button" gives "Menu/Play Button". The prefix must
                // match literally, which allows just one blank between the words before the path.
                std::string prefix = w.size() >= 4 ? "click " + w[1] + " " + w[2] + " " : "";
                if (prefix.empty() || (w[2] != "in" && w[2] != "before") || lines[n].rfind(prefix, 0) != 0) {
                    why = w.where() + ": a click is 'click FRAME in|before PATH'";
                    return std::nullopt;
                }
                // The upper bound is included: with 100 frames, frame 100 is accepted and 101 is
                // not.
                if (!w.whole(1, 0, frames, u, why)) return std::nullopt;
                r.clicks.push_back({uint32_t(u), w[2] == "in", lines[n].substr(prefix.size())});
            } else if (k == "pause") {
                uint64_t on = 0;
                if (!count(4) || !w.whole(1, 0, frames, u, why) || !w.whole(3, 0, 1, on, why))
                    return std::nullopt;
                if (w[2] != "in" && w[2] != "before") {
                    why = w.where() + ": a pause is 'pause FRAME in|before 0|1'";
                    return std::nullopt;
                }
                r.pauses.push_back({uint32_t(u), w[2] == "in", on == 1});
            } else if (k == "back") {
                if (!count(2) || !w.whole(1, 0, frames, u, why)) return std::nullopt;
                r.backFrames.push_back(uint32_t(u));
            } else {
                RideRecord::GhostPose p;
                if (!count(10) || !w.whole(1, 0, RideRecord::kMaxSteps, u, why)) return std::nullopt;
                // The three forms ReplayGhost can show; with any other letter it would hide them
                // all.
                if (w[2] != "b" && w[2] != "a" && w[2] != "h") {
                    why = w.where() + ": unknown vehicle form '" + w[2] + "'";
                    return std::nullopt;
                }
                if (!w.realF(3, -1e6, 1e6, p.position.x, why) || !w.realF(4, -1e6, 1e6, p.position.y, why) ||
                    !w.realF(5, -1e6, 1e6, p.position.z, why) || !w.realF(6, -1, 1, p.rotation.x, why) ||
                    !w.realF(7, -1, 1, p.rotation.y, why) || !w.realF(8, -1, 1, p.rotation.z, why) ||
                    !w.realF(9, -1, 1, p.rotation.w, why))
                    return std::nullopt;
                p.step = uint32_t(u);
                p.kind = w[2][0];
                // Kept in file order. ReplayGhost finds its place with a binary search by step, so
                // the recording has to list its poses with rising steps.
                r.poses.push_back(p);
            }
        } else {
            why = w.where() + ": unknown line '" + k + "'";
            return std::nullopt;
        }
    }
    // Only these four lines are required here; a value whose line is absent keeps the default of
    // RideRecord.
    if (!haveFrames || !haveReads || !haveRng || !haveClock) {
        why = std::string("no ") +
              (!haveFrames  ? "frames"
               : !haveReads ? "reads"
               : !haveRng   ? "rng"
                            : "clock") +
              " line";
        return std::nullopt;
    }
    // The checks in the loop stop runs that are too long; this one catches those that are too
    // short, such as 90 frames where 100 are announced.
    if (r.frameDt.size() != frames || r.controls.size() != reads) {
        why = "the runs hold " + std::to_string(r.frameDt.size()) + " frames and " +
              std::to_string(r.controls.size()) + " reads, the header says " + std::to_string(frames) +
              " and " + std::to_string(reads);
        return std::nullopt;
    }
    return r;
}

}  // namespace sky::game
