/*
 * Shows the key bindings and changes them one action at a time. While the panel is enabled, input
 * is captured: onUpdate drains the captured names and hands them to rebind when an action waits.
 * `waiting` holds the whole state, set by Capture and cleared by a successful rebind, a cancel, a
 * reset, or the panel opening or closing. Each change to it is followed by refresh while the panel
 * is open.
 */
#include "game/frontend/KeysPanel.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "kit/input/Bindings.h"

using namespace sky;

SKY_DESCRIBE(KeysPanel) {
    c.field("keyLabels", &KeysPanel::keyLabels)
        .field("statusText", &KeysPanel::statusText)
        .field("waiting", &KeysPanel::waiting)
        .op("Open", &KeysPanel::Open)
        .op("Close", &KeysPanel::Close)
        .op("Capture", &KeysPanel::Capture)
        .op("ResetKeys", &KeysPanel::ResetKeys);
}

namespace {
constexpr const char* kIdle = "Click an action, then press its new key";

// The actions of one vehicle form: bike, aircraft, helicopter.
size_t formOf(size_t action) {
    // Relies on the order of kit::Action: bike actions first, then aircraft from AircraftNoseDown,
    // then helicopter from HeliNoseDown. A new action must be added inside its form's range.
    return action < size_t(kit::Action::AircraftNoseDown) ? 0
           : action < size_t(kit::Action::HeliNoseDown)   ? 1
                                                          : 2;
}
}  // namespace

void KeysPanel::Open() {
    object().setActive(true);
}

void KeysPanel::Close() {
    object().setActive(false);
}

void KeysPanel::onEnable() {
    waiting = -1;
    engine().input().setCapturing(true);
    refresh();
}

// Capturing must end with the panel, however it was hidden; that is why it is tied to enable and
// disable, not to Open and Close.
void KeysPanel::onDisable() {
    waiting = -1;
    engine().input().setCapturing(false);
}

void KeysPanel::refresh() {
    const kit::Bindings& b = kit::bindings(engine());
    // Stops at the shorter of the two lists, so a panel with fewer labels than actions still
    // works.
    for (size_t k = 0; k < keyLabels.size() && k < kit::kActionCount; ++k)
        if (keyLabels[k].get()) keyLabels[k]->text = int(k) == waiting ? "Press a key" : kit::keysLabel(b[k]);
    if (statusText.get())
        statusText->text = waiting < 0 ? kIdle
                                       : std::string("Press the new key for ") +
                                             kit::actionLabel(kit::Action(waiting)) + " (Escape cancels)";
}

void KeysPanel::Capture(int index) {
    if (index < 0 || size_t(index) >= kit::kActionCount) {
        log::info("Keys: no action " + std::to_string(index));
        return;
    }
    waiting = index;
    log::info(std::string("Keys: press a key for ") + kit::actionName(kit::Action(index)));
    refresh();
}

void KeysPanel::ResetKeys() {
    waiting = -1;
    kit::setBindings(engine(), kit::defaultBindings());
    kit::saveBindings(engine());
    log::info("Keys: reset to the defaults");
    refresh();
}

void KeysPanel::rebind(const std::string& name) {
    std::string why;
    // An unknown input leaves `waiting` set, so the next press is tried for the same action.
    auto input = kit::inputByName(name, &why);
    if (!input) {
        log::info("Keys: " + why + "; press another");
        return;
    }
    size_t a = size_t(waiting);
    kit::Bindings b = kit::bindings(engine());
    // A key does one thing per form: it leaves whichever other action had it.
    for (size_t k = 0; k < kit::kActionCount; ++k)
        if (k != a && formOf(k) == formOf(a)) std::erase(b[k], *input);
    // A key replaces the action's keys, a pad input its pad inputs; the other kind stays.
    std::erase_if(b[a], [&](const kit::BoundInput& i) { return i.isPad() == input->isPad(); });
    // Keys go in front, pad inputs at the end. With keys A and B and pad button P bound, a new key
    // K gives K, P.
    b[a].insert(input->isPad() ? b[a].end() : b[a].begin(), *input);
    kit::setBindings(engine(), b);
    waiting = -1;
    std::string list;
    for (const auto& i : b[a]) list += (list.empty() ? "" : ", ") + i.name();
    log::info(std::string("Keys: ") + kit::actionName(kit::Action(a)) + " = " + list);
    kit::saveBindings(engine());
    refresh();
}

void KeysPanel::onUpdate() {
    while (auto key = engine().input().takeCaptured()) {
        // Tested before rebind, so the back key cannot be bound from this panel.
        if (*key == "back") {
            if (waiting < 0) {
                Close();
                return;
            }
            log::info(std::string("Keys: ") + kit::actionName(kit::Action(waiting)) + " left as it was");
            waiting = -1;
            refresh();
        } else if (waiting >= 0) {
            rebind(*key);
        }
    }
}
