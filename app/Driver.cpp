#include "app/Driver.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "engine/platform/Web.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sky::app {
namespace {

struct CommandEntry {
    std::string usage;
    DriverCommand fn;
};

std::map<std::string, CommandEntry>& commands() {
    static std::map<std::string, CommandEntry> table;
    return table;
}

constexpr size_t kMaxLogLines = 200000;  // what expectations can look back on

double toNumber(Driver& d, const std::string& s) {
    double v = 0;
    try {
        v = parseArg<double>(s);
    } catch (const std::invalid_argument& e) {
        d.fail(e.what());
    }
    if (!std::isfinite(v) || std::abs(v) > 1e9) d.fail("'" + s + "' is not a usable number");
    return v;
}

int toCount(Driver& d, const std::string& s) {
    try {
        int32_t n = parseArg<int32_t>(s);
        if (n >= 0) return n;
    } catch (const std::invalid_argument&) {
    }
    d.fail("'" + s + "' is not a frame count");
}

void need(Driver& d, const std::vector<std::string>& a, size_t lo, size_t hi, const char* usage) {
    if (a.size() < lo || a.size() > hi) d.fail(std::string("usage: ") + usage);
}

std::pair<std::string, std::string> splitDotted(Driver& d, const std::string& s) {
    auto dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
        d.fail("expected Comp.name, got '" + s + "'");
    return {s.substr(0, dot), s.substr(dot + 1)};
}

Json parseValue(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    return j.is_discarded() ? Json(text) : j;
}

// Numbers compare with a little slack: a value written as 0.92 is stored as a float.
bool sameValue(const Json& a, const Json& b);

// `want` as written in the script: JSON, or for a text value also the bare text ("5").
bool matches(const Json& have, const std::string& want) {
    if (have.is_string() && have.get<std::string>() == want) return true;
    return sameValue(have, parseValue(want));
}

bool sameValue(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= 1e-4;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

Json dumpKey(Driver& d, Object& o, const std::string& key) {
    Json j = d.dump(o);
    // "components.Button" reaches inside the dump.
    Json* cur = &j;
    std::stringstream ss(key);
    std::string part;
    while (std::getline(ss, part, '.')) {
        if (!cur->is_object() || !cur->contains(part)) return Json();
        cur = &(*cur)[part];
    }
    return *cur;
}

void registerBuiltins() {
    auto add = [](const char* n, const char* u, DriverCommand fn) {
        registerDriverCommand(n, u, std::move(fn));
    };

    add("frames", "frames N", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "frames N");
        d.step(toCount(d, a[0]));
    });
    add("seconds", "seconds S", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "seconds S");
        double until = d.engine().clock().unscaledTime() + toNumber(d, a[0]);
        while (!d.quitRequested() && d.engine().clock().unscaledTime() + 1e-9 < until) d.step();
    });
    add("until-scene", "until-scene NAME [TIMEOUT_S]", [](Driver& d, const auto& a) {
        need(d, a, 1, 2, "until-scene NAME [TIMEOUT_S]");
        double timeout = a.size() > 1 ? toNumber(d, a[1]) : 30.0;
        double until = d.engine().clock().unscaledTime() + timeout;
        while (!d.quitRequested() && d.engine().scene().name() != a[0]) {
            if (d.engine().clock().unscaledTime() >= until) d.fail("timeout waiting for scene " + a[0]);
            d.step();
        }
    });
    add("scene", "scene", [](Driver& d, const auto&) { d.print("scene " + d.engine().scene().name()); });
    add("key", "key back", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "key back");
        if (a[0] != "back") d.fail("unknown key '" + a[0] + "' (known: back)");
        d.engine().input().queueBack();
    });
    add("press", "press Comp.op [ARG]", [](Driver& d, const auto& a) {
        need(d, a, 1, 2, "press Comp.op [ARG]");
        auto [comp, op] = splitDotted(d, a[0]);
        const std::string* arg = a.size() > 1 ? &a[1] : nullptr;
        Button* found = nullptr;
        auto look = [&](Object& o) {
            if (found || !o.activeInHierarchy()) return;
            for (auto& c : o.components())
                if (auto* b = dynamic_cast<Button*>(c.get());
                    b && b->enabled() && b->boundTo(comp, op, arg)) {
                    found = b;
                    return;
                }
        };
        d.engine().scene().forEachObject(look);
        if (!found) d.engine().keptObjects().forEachObject(look);
        std::string label = "press " + a[0] + (arg ? " " + *arg : "");
        if (!found) d.fail("no active button is bound to " + a[0] + (arg ? " " + *arg : ""));
        if (!found->interactable) {
            d.print("ignored: " + label + " (not interactable)");
            return;
        }
        found->click();
    });
    add("click", "click D", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "click D");
        Object& o = d.designate(a[0]);
        auto* b = o.get<Button>();
        if (!b) d.fail("'" + o.path() + "' has no Button");
        if (!o.activeInHierarchy()) d.fail("'" + o.path() + "' is not shown");
        if (!b->enabled()) {
            d.print("ignored: click " + a[0] + " (button switched off)");
            return;
        }
        if (!b->interactable) {
            d.print("ignored: click " + a[0] + " (not interactable)");
            return;
        }
        b->click();
    });
    add("call", "call Comp.op [ARG ...]", [](Driver& d, const auto& a) {
        need(d, a, 1, 64, "call Comp.op [ARG ...]");
        auto [comp, opName] = splitDotted(d, a[0]);
        Component& c = d.instance(comp);
        const OpInfo* op = c.classInfo().op(opName);
        if (!op) d.fail(comp + " has no operation '" + opName + "'");
        std::vector<std::string> args(a.begin() + 1, a.end());
        if (args.size() != op->arity)
            d.fail(op->signature + " takes " + std::to_string(op->arity) + " argument(s)");
        // Arguments that do not parse are the script's fault; what the call itself raises is
        // the game's, and goes through the engine's boundary like any other call.
        try {
            op->check(args);
        } catch (const std::invalid_argument& e) {
            d.fail(op->signature + ": " + e.what());
        }
        d.engine().guard(&c, opName.c_str(), [&] { op->call(c, args); });
    });
    add("get", "get Comp.field", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "get Comp.field");
        auto [comp, fieldName] = splitDotted(d, a[0]);
        Component& c = d.instance(comp);
        const FieldInfo* f = c.classInfo().field(fieldName);
        if (!f) d.fail(comp + " has no field '" + fieldName + "'");
        d.print(a[0] + " = " + f->write(c).dump(-1, ' ', false, Json::error_handler_t::replace));
    });
    add("dump", "dump D", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "dump D");
        d.print(d.dump(d.designate(a[0])).dump(-1, ' ', false, Json::error_handler_t::replace));
    });
    add("pref", "pref KEY", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "pref KEY");
        d.print("pref " + a[0] + " " + std::to_string(d.engine().prefs().read(a[0])));
    });
    add("setpref", "setpref KEY VALUE", [](Driver& d, const auto& a) {
        need(d, a, 2, 2, "setpref KEY VALUE");
        int32_t v = 0;
        try {
            v = parseArg<int32_t>(a[1]);
        } catch (const std::invalid_argument& e) {
            d.fail(e.what());
        }
        d.engine().prefs().write(a[0], v);
    });
    add("timescale", "timescale",
        [](Driver& d, const auto&) { d.print("timescale " + Json(d.engine().clock().timeScale()).dump()); });
    add("volume", "volume",
        [](Driver& d, const auto&) { d.print("volume " + Json(d.engine().audio().masterVolume()).dump()); });
    add("teleport", "teleport D X Y Z", [](Driver& d, const auto& a) {
        need(d, a, 4, 4, "teleport D X Y Z");
        Object& o = d.designate(a[0]);
        o.transform().setPosition(
            {float(toNumber(d, a[1])), float(toNumber(d, a[2])), float(toNumber(d, a[3]))});
    });
    add("net", "net on|off", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "net on|off");
        if (a[0] != "on" && a[0] != "off") d.fail("usage: net on|off");
        bool on = a[0] == "on";
        d.engine().platform().setNetworkReachable(on);
        d.engine().web().setOffline(!on);
    });

    // Expectations, for journeys: a failed one prints an error line and ends the run with 4.
    add("expect-get", "expect-get Comp.field VALUE", [](Driver& d, const auto& a) {
        need(d, a, 2, 2, "expect-get Comp.field VALUE");
        auto [comp, fieldName] = splitDotted(d, a[0]);
        Component& c = d.instance(comp);
        const FieldInfo* f = c.classInfo().field(fieldName);
        if (!f) d.fail(comp + " has no field '" + fieldName + "'");
        Json have = f->write(c);
        if (!matches(have, a[1])) d.expectationFailed(a[0] + " is " + have.dump() + ", expected " + a[1]);
    });
    add("expect-dump", "expect-dump D KEY VALUE", [](Driver& d, const auto& a) {
        need(d, a, 3, 3, "expect-dump D KEY VALUE");
        Json have = dumpKey(d, d.designate(a[0]), a[1]);
        if (!matches(have, a[2]))
            d.expectationFailed(a[0] + " " + a[1] + " is " + have.dump() + ", expected " + a[2]);
    });
    add("until", "until D KEY VALUE [TIMEOUT_S]", [](Driver& d, const auto& a) {
        need(d, a, 3, 4, "until D KEY VALUE [TIMEOUT_S]");
        double until = d.engine().clock().unscaledTime() + (a.size() > 3 ? toNumber(d, a[3]) : 30.0);
        while (!d.quitRequested() && !matches(dumpKey(d, d.designate(a[0]), a[1]), a[2])) {
            if (d.engine().clock().unscaledTime() >= until)
                d.expectationFailed("timeout waiting for " + a[0] + " " + a[1] + " = " + a[2]);
            d.step();
        }
    });
    add("expect-pref", "expect-pref KEY VALUE", [](Driver& d, const auto& a) {
        need(d, a, 2, 2, "expect-pref KEY VALUE");
        int32_t have = d.engine().prefs().read(a[0]);
        if (std::to_string(have) != a[1])
            d.expectationFailed("pref " + a[0] + " is " + std::to_string(have) + ", expected " + a[1]);
    });
    add("expect-scene", "expect-scene NAME", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "expect-scene NAME");
        if (d.engine().scene().name() != a[0])
            d.expectationFailed("scene is " + d.engine().scene().name() + ", expected " + a[0]);
    });
}

}  // namespace

void registerDriverCommand(const std::string& name, std::string usage, DriverCommand fn) {
    commands()[name] = {std::move(usage), std::move(fn)};
}

Driver::Driver(double frameDt, std::ostream& out) : frameDt_(frameDt), out_(out) {
    static bool builtins = (registerBuiltins(), true);
    (void)builtins;
    previousSink_ = log::setSink([this](log::Level level, std::string_view text) {
        std::string line = std::string(log::levelPrefix(level)) + ": " + std::string(text);
        out_ << line << '\n' << std::flush;
        if (logLines_.size() >= kMaxLogLines) {
            logLines_.erase(logLines_.begin(), logLines_.begin() + kMaxLogLines / 2);
            logCursor_ = logCursor_ > kMaxLogLines / 2 ? logCursor_ - kMaxLogLines / 2 : 0;
        }
        logLines_.push_back(std::move(line));
    });

    // Log expectations walk forward through the log with a cursor, so they check order.
    registerDriverCommand("expect-log", "expect-log TEXT", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "expect-log TEXT");
        size_t at = d.findLog(a[0], d.logCursor_);
        if (at == std::string::npos) d.expectationFailed("no log line contains \"" + a[0] + "\"");
        d.logCursor_ = at + 1;
    });
    registerDriverCommand("expect-no-log", "expect-no-log TEXT", [](Driver& d, const auto& a) {
        need(d, a, 1, 1, "expect-no-log TEXT");
        if (d.findLog(a[0], d.logCursor_) != std::string::npos)
            d.expectationFailed("a log line contains \"" + a[0] + "\"");
    });
    registerDriverCommand("wait-log", "wait-log TEXT [TIMEOUT_S]", [](Driver& d, const auto& a) {
        need(d, a, 1, 2, "wait-log TEXT [TIMEOUT_S]");
        double until = d.engine().clock().unscaledTime() + (a.size() > 1 ? toNumber(d, a[1]) : 30.0);
        size_t at;
        while ((at = d.findLog(a[0], d.logCursor_)) == std::string::npos && !d.quitRequested()) {
            if (d.engine().clock().unscaledTime() >= until)
                d.expectationFailed("timeout waiting for a log line with \"" + a[0] + "\"");
            d.step();
        }
        if (at != std::string::npos) d.logCursor_ = at + 1;
    });
    registerDriverCommand("mark", "mark", [](Driver& d, const auto&) { d.logCursor_ = d.logLines_.size(); });
}

Driver::~Driver() {
    log::setSink(previousSink_);
}

size_t Driver::findLog(const std::string& text, size_t from) const {
    for (size_t i = from; i < logLines_.size(); ++i)
        if (logLines_[i].find(text) != std::string::npos) return i;
    return std::string::npos;
}

void Driver::print(const std::string& line) {
    out_ << line << '\n' << std::flush;
}

void Driver::step(int frames) {
    for (int i = 0; i < frames && !quit_; ++i) {
        engine_->frame(frameDt_);
        if (engine_->platform().quitRequested()) quit_ = true;
    }
}

std::vector<std::string> Driver::splitWords(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    std::string cur;
    bool inQuotes = false, have = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        if (inQuotes) {
            if (ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                cur += line[++i];
            else if (ch == '"')
                inQuotes = false;
            else
                cur += ch;
        } else if (ch == '"') {
            inQuotes = have = true;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
            if (have) words.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += ch;
            have = true;
        }
    }
    if (inQuotes) error = "unclosed quote";
    if (have) words.push_back(cur);
    return words;
}

Component& Driver::instance(const std::string& className) {
    if (!ClassRegistry::get().find(className)) fail("unknown component '" + className + "'");
    Component* active = nullptr;
    Component* any = nullptr;
    auto look = [&](Object& o) {
        if (active) return;
        if (Component* c = o.getByClass(className)) {
            if (o.activeInHierarchy())
                active = c;
            else if (!any)
                any = c;
        }
    };
    engine_->scene().forEachObject(look);
    engine_->keptObjects().forEachObject(look);
    if (active) return *active;
    if (any) return *any;
    fail("no instance of " + className + " in the scene");
}

Object& Driver::designate(const std::string& d) {
    if (d.rfind("tag:", 0) == 0) {
        if (Object* o = engine_->findWithTag(d.substr(4))) return *o;
        fail("no active object with tag '" + d.substr(4) + "'");
    }
    if (d.rfind("path:", 0) == 0) {
        std::string p = d.substr(5);
        if (Object* o = engine_->scene().findPath(p)) return *o;
        if (Object* o = engine_->keptObjects().findPath(p)) return *o;
        fail("no object at path '" + p + "'");
    }
    auto [comp, fieldName] = splitDotted(*this, d);
    Component& c = instance(comp);
    const FieldInfo* f = c.classInfo().field(fieldName);
    if (!f) fail(comp + " has no field '" + fieldName + "'");
    if (!f->object) fail(d + " is not an object or component reference");
    if (Object* o = f->object(c)) return *o;
    fail(d + " is not set");
}

Json Driver::dump(Object& o) {
    Json j;
    j["path"] = o.path();
    j["tag"] = o.tag();
    j["activeSelf"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["position"] = FieldCodec<Vec3>::write(o.transform().position());
    j["localScale"] = FieldCodec<Vec3>::write(o.transform().localScale);
    if (auto* t = o.get<Text>()) j["text"] = t->text;
    if (auto* b = o.get<Button>()) j["interactable"] = b->interactable;
    if (auto* s = o.get<Slider>()) j["value"] = s->value;
    if (auto* im = o.get<Image>()) {
        j["fillAmount"] = im->fillAmount;
        j["alpha"] = im->color.a;
    }
    if (auto* cv = o.get<Canvas>()) j["sortingOrder"] = cv->sortingOrder;
    Json comps = Json::object();
    for (auto& c : o.components()) comps[c->className()] = c->enabled();
    j["components"] = comps;
    Json kids = Json::array();
    for (auto& k : o.children()) {
        Json kj = {{"name", k->name()}};
        if (auto* t = k->get<Text>()) kj["text"] = t->text;
        kids.push_back(kj);
    }
    j["children"] = kids;
    return j;
}

void Driver::execute(const std::vector<std::string>& words) {
    if (words.empty()) return;
    if (words[0] == "quit") {
        quit_ = true;
        return;
    }
    auto it = commands().find(words[0]);
    if (it == commands().end()) fail("unknown command '" + words[0] + "'");
    std::vector<std::string> args(words.begin() + 1, words.end());
    it->second.fn(*this, args);
}

int Driver::run(std::istream& script) {
    std::string line;
    int lineNo = 0;
    while (!quit_ && std::getline(script, line)) {
        ++lineNo;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string err;
        auto words = splitWords(line, err);
        try {
            if (!err.empty()) fail("line " + std::to_string(lineNo) + ": " + err);
            execute(words);
        } catch (const std::exception& e) {
            print(std::string("error: ") + e.what() + " (script line " + std::to_string(lineNo) + ")");
            return 3;
        } catch (const DriverError& e) {
            if (e.code == 4)
                print("error: expectation failed: " + e.message + " (script line " + std::to_string(lineNo) +
                      ")");
            else
                print("error: " + e.message);
            return e.code;
        }
    }
    return 0;
}

}  // namespace sky::app
