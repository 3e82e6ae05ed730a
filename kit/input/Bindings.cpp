/*
 * Turns the names in a text file into the inputs each action listens to, and back again. One
 * table, indexed by Action, supplies names, labels and default keys; the defaults pass through the
 * same inputByName() that reads the file, so both obey one set of rules. Loading parses the text
 * over the defaults, logs the problems and stores the result in the engine's slot, which
 * bindings() reads and saveBindings() writes out. Parsing itself touches no engine state.
 */
#include "kit/input/Bindings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace sky::kit {

namespace {

struct ActionInfo {
    const char* name;
    const char* label;
    const char* defaults;  // the README's Controls table
};

// Indexed by Action's value, so the rows must keep the enum's order; a swapped pair would give
// each action the other's name and keys.
constexpr ActionInfo kActions[kActionCount] = {
    {"bike.throttle", "Throttle", "up, w, pad:righttrigger, pad:a"},
    {"bike.brake", "Brake", "down, s, pad:lefttrigger, pad:x"},
    {"bike.left", "Steer left", "left, a, pad:leftx-"},
    {"bike.right", "Steer right", "right, d, pad:leftx+"},
    {"aircraft.nosedown", "Nose down", "up, w, pad:lefty-"},
    {"aircraft.noseup", "Nose up", "down, s, pad:lefty+"},
    {"aircraft.rollleft", "Roll left", "left, a, pad:leftx-"},
    {"aircraft.rollright", "Roll right", "right, d, pad:leftx+"},
    {"aircraft.yawleft", "Yaw left", "q, pad:rightx-, pad:leftshoulder"},
    {"aircraft.yawright", "Yaw right", "e, pad:rightx+, pad:rightshoulder"},
    {"aircraft.faster", "Faster", "space, pad:righttrigger, pad:a"},
    {"aircraft.slower", "Slower", "shift, c, pad:lefttrigger, pad:x"},
    {"helicopter.nosedown", "Nose down", "up, w, pad:lefty-"},
    {"helicopter.noseup", "Nose up", "down, s, pad:lefty+"},
    {"helicopter.rollleft", "Roll left", "left, a, pad:leftx-"},
    {"helicopter.rollright", "Roll right", "right, d, pad:leftx+"},
    {"helicopter.yawleft", "Yaw left", "q, pad:rightx-, pad:leftshoulder"},
    {"helicopter.yawright", "Yaw right", "e, pad:rightx+, pad:rightshoulder"},
    {"helicopter.up", "Up", "space, pad:righty-"},
    {"helicopter.down", "Down", "shift, c, pad:righty+"},
};

struct PadButtonName {
    const char* name;
    GamepadButton button;
};
constexpr PadButtonName kPadButtons[] = {
    {"a", GamepadButton::A},
    {"x", GamepadButton::X},
    {"y", GamepadButton::Y},
    {"start", GamepadButton::Start},
    {"leftshoulder", GamepadButton::LeftShoulder},
    {"rightshoulder", GamepadButton::RightShoulder},
    {"dpadup", GamepadButton::DpadUp},
    {"dpaddown", GamepadButton::DpadDown},
    {"dpadleft", GamepadButton::DpadLeft},
    {"dpadright", GamepadButton::DpadRight},
    {"leftstick", GamepadButton::LeftStick},
    {"rightstick", GamepadButton::RightStick},
};

// `sign` picks the half of the axis that counts: BoundInput::value() multiplies by it and drops
// what is negative.
struct PadAxisName {
    const char* name;
    GamepadAxis axis;
    float sign;
};
constexpr PadAxisName kPadAxes[] = {
    {"lefttrigger", GamepadAxis::TriggerLeft, 1}, {"righttrigger", GamepadAxis::TriggerRight, 1},
    {"leftx-", GamepadAxis::LeftX, -1},           {"leftx+", GamepadAxis::LeftX, 1},
    {"lefty-", GamepadAxis::LeftY, -1},           {"lefty+", GamepadAxis::LeftY, 1},
    {"rightx-", GamepadAxis::RightX, -1},         {"rightx+", GamepadAxis::RightX, 1},
    {"righty-", GamepadAxis::RightY, -1},         {"righty+", GamepadAxis::RightY, 1},
};

constexpr const char* kNamedKeys[] = {"up",    "down", "left", "right",  "space",
                                      "shift", "ctrl", "alt",  "return", "tab"};

// The cast matters: tolower() is undefined for a negative char, which a byte above 127 can be.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Expects a trimmed, lower-case name; "W" would fail here, so inputByName() lowers it first.
bool isKeyName(const std::string& k) {
    if (k.size() == 1 &&
        (std::islower(static_cast<unsigned char>(k[0])) || std::isdigit(static_cast<unsigned char>(k[0]))))
        return true;
    for (const char* n : kNamedKeys)
        if (k == n) return true;
    // The length and digit tests come first so stoi() gets one or two digits and cannot throw;
    // "f12" gives 12 and passes, "f13" is refused.
    if (k.size() >= 2 && k.size() <= 3 && k[0] == 'f' &&
        std::all_of(k.begin() + 1, k.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int n = std::stoi(k.substr(1));
        return n >= 1 && n <= 12;
    }
    return false;
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Starts from the defaults, so bindings() has usable keys before any file is loaded.
struct State {
    Bindings bindings = defaultBindings();
};

State& state(Engine& e) {
    return e.slots().get<State>();
}

}  // namespace

// `a` must be a real action; Count would index past the table.
const char* actionName(Action a) {
    return kActions[size_t(a)].name;
}

const char* actionLabel(Action a) {
    return kActions[size_t(a)].label;
}

std::optional<Action> actionByName(std::string_view name) {
    std::string n = lower(trim(name));
    for (size_t i = 0; i < kActionCount; ++i)
        if (n == kActions[i].name) return Action(i);
    return std::nullopt;
}

// Tries key, button, then axis, in the same order as value(). An axis must match in sign too,
// which is what tells pad:leftx- from pad:leftx+.
std::string BoundInput::name() const {
    if (!key.empty()) return key;
    for (const auto& b : kPadButtons)
        if (int(b.button) == padButton) return std::string("pad:") + b.name;
    for (const auto& a : kPadAxes)
        if (int(a.axis) == padAxis && a.sign == sign) return std::string("pad:") + a.name;
    return "pad:?";
}

float BoundInput::value(const Input& in) const {
    if (!key.empty()) return in.held(key) ? 1.0f : 0.0f;
    if (padButton >= 0) return in.gamepadHeld(GamepadButton(padButton)) ? 1.0f : 0.0f;
    // With the stick at -0.6, pad:leftx- gives 0.6 and pad:leftx+ gives 0, so opposite halves
    // never both count.
    if (padAxis >= 0) return std::max(0.0f, sign * in.gamepadAxis(GamepadAxis(padAxis)));
    return 0;
}

// `why` may be null and is written only on refusal.
std::optional<BoundInput> inputByName(std::string_view raw, std::string* why) {
    std::string n = lower(trim(raw));
    auto refuse = [&](std::string reason) -> std::optional<BoundInput> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (n.empty()) return refuse("an empty key name");
    if (n.rfind("pad:", 0) == 0) {
        std::string p = n.substr(4);
        if (p == "b" || p == "back") return refuse("pad:" + p + " is the back key");
        for (const auto& b : kPadButtons)
            if (p == b.name) return BoundInput{{}, int(b.button), -1, 1};
        for (const auto& a : kPadAxes)
            if (p == a.name) return BoundInput{{}, -1, int(a.axis), a.sign};
        return refuse("unknown pad input " + quoted(raw));
    }
    // Escape would fail as an unknown key anyway and is caught for its clearer reason; f11 must be
    // stopped here, as isKeyName() would accept it.
    if (n == "escape") return refuse("escape is the back key");
    if (n == "f11") return refuse("f11 switches fullscreen");
    if (!isKeyName(n)) return refuse("unknown key " + quoted(trim(raw)));
    return BoundInput{n, -1, -1, 1};
}

// Built once, on the first call. getline() splits at commas and inputByName() trims the space
// after each; a name it refused would be dropped without a word, so a typo in the table costs a
// binding.
const Bindings& defaultBindings() {
    static const Bindings defaults = [] {
        Bindings b;
        for (size_t i = 0; i < kActionCount; ++i) {
            std::stringstream list(kActions[i].defaults);
            std::string item;
            while (std::getline(list, item, ','))
                if (auto in = inputByName(item)) b[i].push_back(*in);
        }
        return b;
    }();
    return defaults;
}

// Starts from a copy of `base` and replaces an action's whole list only when its line yields a
// usable input. A line adds at most one problem, and later usable lines win over earlier ones.
ParsedBindings parseBindings(std::string_view text, const Bindings& base) {
    ParsedBindings out;
    out.bindings = base;
    std::vector<bool> seen(kActionCount, false);
    int lineNo = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // On a last line without a newline `end` is npos: substr() takes the rest and `text`
        // becomes empty, which ends the loop.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNo;
        // Cut before looking for '=', so "# bike.brake = s" counts as blank and "bike.brake = s #
        // stop" binds s.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Trimming also removes the carriage return of a Windows line ending.
        line = trim(line);
        if (line.empty()) continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            out.problems.push_back({lineNo, "no '=' (write ACTION = KEY, KEY, ...)"});
            continue;
        }
        std::string_view name = trim(line.substr(0, eq));
        auto action = actionByName(name);
        if (!action) {
            out.problems.push_back({lineNo, "unknown action " + quoted(name)});
            continue;
        }
        std::vector<BoundInput> inputs;
        std::string bad;  // why each unusable name is, joined
        std::string_view rest = line.substr(eq + 1);
        bool any = false;
        // The item after the last comma is handled before the break. Empty items are skipped, so
        // "up,,w," gives two inputs.
        while (true) {
            size_t comma = rest.find(',');
            std::string_view item = trim(rest.substr(0, comma));
            if (!item.empty()) {
                any = true;
                std::string why;
                if (auto in = inputByName(item, &why)) {
                    if (std::find(inputs.begin(), inputs.end(), *in) == inputs.end()) inputs.push_back(*in);
                } else {
                    bad += (bad.empty() ? "" : ", ") + why;
                }
            }
            if (comma == std::string_view::npos) break;
            rest = rest.substr(comma + 1);
        }
        size_t a = size_t(*action);
        std::string act = actionName(*action);
        // `any` tells a line with nothing after '=' from one whose names were all refused; both
        // leave the action unchanged and uncounted.
        if (!any) {
            out.problems.push_back({lineNo, act + " names no key; it keeps its keys"});
            continue;
        }
        if (inputs.empty()) {
            out.problems.push_back({lineNo, bad + "; " + act + " keeps its keys"});
            continue;
        }
        // For "bike.throttle = up, zz" the unknown name is reported and the action ends up with up
        // alone, losing its default w.
        if (!bad.empty()) {
            out.problems.push_back({lineNo, bad + "; " + act + " takes the rest"});
        } else if (seen[a]) {
            out.problems.push_back({lineNo, act + " is named again; this line counts"});
        }
        // Counts actions, not lines: two good lines for bike.brake add one.
        if (!seen[a]) ++out.actionsSet;
        seen[a] = true;
        out.bindings[a] = std::move(inputs);
    }
    return out;
}

std::string writeBindings(const Bindings& b) {
    std::string out =
        "# Skyshift key bindings: one action a line, ACTION = KEY, KEY, ...\n"
        "# Keys: up down left right space shift ctrl alt return tab a-z 0-9 f1-f12;\n"
        "# pad: pad:a pad:x pad:y pad:leftshoulder pad:rightshoulder pad:dpadup ...\n"
        "#      pad:lefttrigger pad:righttrigger pad:leftx- pad:leftx+ pad:lefty- ...\n";
    for (size_t i = 0; i < kActionCount; ++i) {
        out += kActions[i].name;
        out += " =";
        for (size_t k = 0; k < b[i].size(); ++k) out += (k ? ", " : " ") + b[i][k].name();
        out += "\n";
    }
    return out;
}

std::string keysLabel(const std::vector<BoundInput>& inputs, const char* separator) {
    std::string out;
    for (const auto& in : inputs) {
        if (in.isPad()) continue;
        std::string k = in.key;
        // A non-pad input has a key of at least one character, so k[0] exists; the change is made
        // on a copy.
        k[0] = char(std::toupper(static_cast<unsigned char>(k[0])));
        out += (out.empty() ? "" : separator) + k;
    }
    return out.empty() ? "-" : out;
}

const Bindings& bindings(Engine& engine) {
    return state(engine).bindings;
}

void setBindings(Engine& engine, const Bindings& b) {
    state(engine).bindings = b;
}

std::filesystem::path bindingsPath(Engine& engine) {
    return engine.platform().dataDir() / kBindingsFile;
}

void loadBindings(Engine& engine) {
    auto path = bindingsPath(engine);
    // The error_code overloads report failure through `ec` instead of throwing; a missing file is
    // the ordinary case and logs nothing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    // A hand-made file is small; anything larger is not one.
    constexpr std::uintmax_t kMaxBytes = 64 * 1024;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxBytes) {
        log::warning(std::string("Bindings: ") + kBindingsFile + " is not a bindings file (" +
                     (ec ? ec.message() : "larger than 64 KiB") + "); the default keys stay");
        return;
    }
    std::ifstream f(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and leave the stream's flags alone, so this mainly
    // catches an open that failed.
    if (!f && !f.eof()) {
        log::warning(std::string("Bindings: ") + kBindingsFile + " could not be read; the default keys stay");
        return;
    }
    // Parsed over the defaults, not the current bindings, so loading again returns unnamed actions
    // to their default keys.
    ParsedBindings parsed = parseBindings(text);
    // A line each, up to a screenful: a file that is not a bindings file at all says so once.
    constexpr size_t kShown = 20;
    for (size_t k = 0; k < parsed.problems.size() && k < kShown; ++k)
        log::warning(std::string("Bindings: ") + kBindingsFile + " line " +
                     std::to_string(parsed.problems[k].line) + ": " + parsed.problems[k].why);
    if (parsed.problems.size() > kShown)
        log::warning(std::string("Bindings: ") + kBindingsFile + ": " +
                     std::to_string(parsed.problems.size() - kShown) + " more bad lines");
    // Problems do not stop the load; the lines that could be used take effect.
    setBindings(engine, parsed.bindings);
    log::info(std::string("Bindings: read ") + kBindingsFile + ", " + std::to_string(parsed.actionsSet) +
              " actions set, " + std::to_string(parsed.problems.size()) + " bad lines");
}

// A failure leaves the bindings in memory as they were, so the caller may try again.
bool saveBindings(Engine& engine) {
    std::string why;
    if (!writeFileAtomically(bindingsPath(engine), writeBindings(bindings(engine)), &why)) {
        log::warning(std::string("Bindings: ") + kBindingsFile + " not saved: " + why);
        return false;
    }
    log::info(std::string("Bindings: saved ") + kBindingsFile);
    return true;
}

}  // namespace sky::kit
