// Driver commands that print what the game holds: the scene, fields, objects, the store,
// the clocks; and `help`.
#include <cstdlib>
#include <iostream>

#include "app/Driver.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"

namespace sky::app {
namespace {

// One line of output per value: the indent of -1 keeps the JSON unbroken. The replace handler puts
// U+FFFD where a string holds bad UTF-8; with the default handler dump() would throw and the
// command would print nothing.
std::string text(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A read-only value may reach a reference that is gone; the dump shows null instead.
Json valueOf(const FieldInfo& f, const Component& c) {
    // Caught field by field, so one value that throws costs only its own entry and not the whole
    // dump.
    try {
        return f.write(c);
    } catch (const std::exception&) {
        return Json();
    }
}

void get(Driver& d, const DriverArgs& a) {
    d.print(a[0] + " = " + text(d.field(a[0]).value()));
}

void dump(Driver& d, const DriverArgs& a) {
    d.print(text(d.dump(d.designate(a[0]))));
}

void pref(Driver& d, const DriverArgs& a) {
    d.print("pref " + a[0] + " " + std::to_string(d.engine().prefs().read(a[0])));
}

}  // namespace

// Built from every component's field table: a new class shows up without a driver edit.
// Each field also appears at the top level under its own name, the first component that
// has it winning, so "text", "interactable" or "value" read the same as before.
Json Driver::dump(Object& o) {
    // The object's own keys go in before the component fields, so a field called "tag" or "path"
    // can't take their place at the top level; it is still found under "fields".
    Json j;
    j["path"] = o.path();
    j["tag"] = o.tag();
    j["activeSelf"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["position"] = FieldCodec<Vec3>::write(o.transform().position());
    j["localScale"] = FieldCodec<Vec3>::write(o.transform().localScale);
    // Made as an object from the start, so that without components it prints {} and not null.
    Json comps = Json::object();
    Json fields = Json::object();
    for (auto& c : o.components()) {
        std::string key = c->className();
        // Components of one class need separate keys. Three of class Wheel become Wheel, Wheel[1]
        // and Wheel[2], in the order of components(); the same key then serves both "components"
        // and "fields".
        for (int n = 1; comps.contains(key); ++n) key = c->className() + "[" + std::to_string(n) + "]";
        comps[key] = c->enabled();
        Json values = Json::object();
        for (auto& f : c->classInfo().fields) {
            Json v = valueOf(f, *c);
            // The copy for the top level has to come before the move on the next line, which
            // empties v.
            if (!j.contains(f.name)) j[f.name] = v;
            values[f.name] = std::move(v);
        }
        fields[key] = std::move(values);
    }
    j["components"] = comps;
    j["fields"] = fields;
    Json kids = Json::array();
    for (auto& k : o.children()) {
        Json kj = {{"name", k->name()}, {"activeSelf", k->activeSelf()}};
        // Children are listed one level deep, with just enough to recognise them. The first
        // component with a "text" field settles the label, even when its value came out as null.
        for (auto& c : k->components())
            if (const FieldInfo* f = c->classInfo().field("text"); f && !kj.contains("text"))
                kj["text"] = valueOf(*f, *c);
        kids.push_back(kj);
    }
    j["children"] = kids;
    return j;
}

void registerQueryCommands() {
    // The two numbers after each name are the fewest and the most arguments. The handlers of get,
    // dump and pref read a[0] unchecked, so their lower bound has to stay 1.
    registerDriverCommands({
        {"scene", 0, 0, "scene", "prints scene NAME", Clock::None,
         [](Driver& d, const DriverArgs&) { d.print("scene " + d.engine().scene().name()); }},
        {"get", 1, 1, "get Comp.field | get D#Comp.field",
         "prints Comp.field = VALUE (an object as its path, or null); Comp.field[I] for an element",
         Clock::None, get},
        {"dump", 1, 1, "dump D", "prints the object as JSON, with every component's fields", Clock::None,
         dump},
        {"pref", 1, 1, "pref KEY", "prints pref KEY VALUE from the progress store", Clock::None, pref},
        {"timescale", 0, 0, "timescale", "prints the global time scale", Clock::None,
         [](Driver& d, const DriverArgs&) {
             // Json writes enough digits to read the same number back, while std::to_string stops
             // at six decimals and would show 0.0000001 as 0.000000.
             d.print("timescale " + Json(d.engine().clock().timeScale()).dump());
         }},
        {"clock", 0, 0, "clock", "prints clock GAME_S SCALED_S: seconds of unscaled and of scaled game time",
         Clock::None,
         [](Driver& d, const DriverArgs&) {
             d.print("clock " + Json(d.engine().clock().unscaledTime()).dump() + " " +
                     Json(d.engine().clock().time()).dump());
         }},
        {"quality", 0, 1, "quality [N]",
         "prints quality N, the quality level the frame is drawn at; with N (0 low, 1 medium, 2 high) sets it at "
         "once, as the settings screen does",
         Clock::None,
         [](Driver& d, const DriverArgs& a) {
             if (!a.empty()) {
                 char* end = nullptr;
                 long q = std::strtol(a[0].c_str(), &end, 10);
                 // The empty test is needed because strtol gives 0 for "" with end on the
                 // terminator, which would pass as low. "1x" is refused by *end, and a number too
                 // large for long is clamped by strtol and fails the range. d.fail must not
                 // return, or the bad value would be stored.
                 if (a[0].empty() || *end || q < 0 || q > 2) d.fail("quality: N must be 0, 1 or 2");
                 d.engine().render().qualityLevel = int(q);
             }
             d.print("quality " + std::to_string(d.engine().render().qualityLevel));
         }},
        {"volume", 0, 0, "volume", "prints the master volume", Clock::None,
         [](Driver& d, const DriverArgs&) {
             d.print("volume " + Json(d.engine().audio().masterVolume()).dump());
         }},
        {"help", 0, 0, "help", "lists every command with its usage", Clock::None,
         [](Driver& d, const DriverArgs&) {
             std::string all = driverHelp();
             size_t from = 0;
             while (from < all.size()) {
                 size_t nl = all.find('\n', from);
                 // On a last line without a newline nl is npos, and substr cuts the huge length to
                 // what is left. A closing newline adds no empty line: for "a\nb\n" from goes 0,
                 // 2, 4 and the loop ends at the size.
                 d.print(all.substr(from, nl - from));
                 from = nl == std::string::npos ? all.size() : nl + 1;
             }
         }},
    });
}

}  // namespace sky::app
