/*
 * Turns click actions between their scene JSON and ClickAction, and runs them when a button is
 * clicked. read() checks the component, operation, argument and target while loading and reports
 * what is wrong through err. An action keeps its component and operation as names, so click()
 * looks both up again on the target each time it runs. Scene actions run before the listeners
 * added by code.
 */
#include "engine/ui/Button.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

// On false, err says why and v may already be partly filled, since its members are set as the
// checks go.
bool FieldCodec<ClickAction>::read(const Json& j, ClickAction& v, ReadContext& ctx, std::string& err) {
    if (!j.is_object() || !j.contains("call") || !j["call"].is_string())
        return (err = "a click action needs \"call\": \"Component.operation\""), false;
    std::string call = j["call"].get<std::string>();
    auto names = splitClassMember(call);
    if (!names) return (err = "\"call\" must read Component.operation"), false;
    v.component = names->first;
    v.op = names->second;
    const ClassInfo* info = ClassRegistry::get().find(v.component);
    if (!info) return (err = "unknown component type '" + v.component + "'"), false;
    const OpInfo* op = info->op(v.op);
    if (!op) return (err = v.component + " has no operation '" + v.op + "'"), false;
    v.hasArg = j.contains("arg");
    if (v.hasArg) {
        const Json& a = j["arg"];
        // A string is kept without its quotes, anything else as its JSON text: "x" gives x, 5
        // gives the text 5.
        v.arg = a.is_string() ? a.get<std::string>() : a.dump();
    }
    // An action passes one argument or none, so an operation with two parameters is refused either
    // way.
    if (op->arity != (v.hasArg ? 1u : 0u))
        return (err = op->signature + " does not take " + (v.hasArg ? "an argument" : "no argument")), false;
    try {
        // The check reports a bad argument by throwing, which becomes an ordinary read error here.
        if (op->check) op->check(v.hasArg ? std::vector<std::string>{v.arg} : std::vector<std::string>{});
    } catch (const std::invalid_argument& e) {
        return (err = op->signature + ": " + e.what()), false;
    }
    if (j.contains("target")) {
        if (!j["target"].is_string()) return (err = "\"target\" must be an object path"), false;
        Object* o = ctx.resolve(j["target"].get<std::string>());
        if (!o) return (err = "unresolved reference '" + j["target"].get<std::string>() + "'"), false;
        // The operation was found on the type; this makes sure the target really carries such a
        // component.
        if (!o->getByClass(v.component))
            return (err = "'" + j["target"].get<std::string>() + "' has no " + v.component), false;
        v.target = o;
    } else {
        return (err = "a click action needs a \"target\""), false;
    }
    return true;
}

Json FieldCodec<ClickAction>::write(const ClickAction& v) {
    // A target that is gone is written as null.
    Json j = {{"target", v.target.get() ? Json(v.target.get()->path()) : Json()},
              {"call", v.component + "." + v.op}};
    if (v.hasArg) j["arg"] = v.arg;
    return j;
}

SKY_DESCRIBE(Button) {
    c.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

void Button::setListener(std::function<void()> fn) {
    // An empty fn just clears the list.
    listeners_.clear();
    if (fn) listeners_.push_back(std::move(fn));
}

void Button::addListener(std::function<void()> fn) {
    // Empty functions are kept out, as calling one would throw.
    if (fn) listeners_.push_back(std::move(fn));
}

bool Button::click() {
    if (!interactable || !activeAndEnabled()) return false;
    // Tells after each action whether the button still exists.
    Handle<Component> self(this);
    // Copies: an action may change this button's actions or remove it.
    auto actions = onClick;
    auto listeners = listeners_;
    engine().buttonFired(object());
    for (auto& a : actions) {
        engine().guard(this, "click", [&] {
            Object& target = *a.target;
            // The component read() found may have been removed since.
            Component* c = target.getByClass(a.component);
            if (!c) throw SceneError("missing component " + a.component + " on '" + target.path() + "'");
            const OpInfo* op = c->classInfo().op(a.op);
            if (!op) throw SceneError(a.component + " has no operation " + a.op);
            std::vector<std::string> args;
            if (a.hasArg) args.push_back(a.arg);
            op->call(*c, args);
        });
        // The button is gone: the remaining actions and the listeners are dropped, but the click
        // still counts as taken.
        if (!self.get()) return true;
    }
    for (auto& fn : listeners) engine().guard(this, "click", fn);
    return true;
}

// Compares names only, not the target. A null arg matches with or without an argument; a given one
// must be equal, so "x" does not match an action that has none.
bool Button::boundTo(const std::string& component, const std::string& op, const std::string* arg) const {
    for (auto& a : onClick)
        if (a.component == component && a.op == op && (!arg || (a.hasArg && a.arg == *arg))) return true;
    return false;
}

}  // namespace sky
