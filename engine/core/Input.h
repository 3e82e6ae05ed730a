#pragma once
#include <array>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace sky {

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftStick,
    RightStick,
    Count
};

// A finger on the screen; the left mouse button held is touch 0.
struct Touch {
    int id = 0;
    Vec2 position;  // pixels, origin top-left
    bool began = false, ended = false;
};

// Input as the game reads it during a frame. The window (or the driver) queues what
// happened; poll() at the start of the frame makes it this frame's input.
class Input {
  public:
    // Back key (Escape on the desktop, B or Back on a gamepad): true during the one frame
    // after it was pressed.
    bool backPressed() const { return back_; }
    void queueBack() { queuedBack_ = true; }

    // Held keys by name ("up", "down", "left", "right", "space", "a".."z", "0".."9",
    // "shift", "ctrl", "alt", "return", "tab", "escape", "f1".."f12").
    bool held(const std::string& key) const { return held_.count(key) > 0; }
    void setHeld(const std::string& key, bool down) {
        if (down)
            held_.insert(key);
        else
            held_.erase(key);
    }
    // Went down / up since the last frame.
    bool pressed(const std::string& key) const { return heldAtPoll_.count(key) && !wasHeld_.count(key); }
    bool released(const std::string& key) const { return !heldAtPoll_.count(key) && wasHeld_.count(key); }

    // ---- mouse and touches
    Vec2 mousePosition() const { return mouse_; }
    bool mouseHeld(int button) const { return button >= 0 && button < 3 && mouseDown_[button]; }
    void setMousePosition(Vec2 p) { mouse_ = p; }
    void setMouseButton(int button, bool down) {
        if (button >= 0 && button < 3) mouseDown_[button] = down;
    }
    const std::vector<Touch>& touches() const { return touches_; }
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }

    // ---- gamepad (the first connected controller)
    bool gamepadConnected() const { return padConnected_; }
    void setGamepadConnected(bool c) {
        padConnected_ = c;
        if (!c) {
            axes_.fill(0);
            buttons_.fill(false);
        }
    }
    // Sticks -1..1 (y positive down), triggers 0..1, with a small dead zone.
    float gamepadAxis(GamepadAxis a) const { return axes_[size_t(a)]; }
    void setGamepadAxis(GamepadAxis a, float v) {
        float dead = (a == GamepadAxis::TriggerLeft || a == GamepadAxis::TriggerRight) ? 0.05f : 0.15f;
        float mag = v < 0 ? -v : v;
        axes_[size_t(a)] = mag < dead ? 0 : clampf(v, -1, 1);
    }
    bool gamepadHeld(GamepadButton b) const { return buttons_[size_t(b)]; }
    bool gamepadPressed(GamepadButton b) const { return buttons_[size_t(b)] && !wasButtons_[size_t(b)]; }
    void setGamepadButton(GamepadButton b, bool down) {
        if (down && !buttons_[size_t(b)] && (b == GamepadButton::B || b == GamepadButton::Back)) queueBack();
        buttons_[size_t(b)] = down;
    }

    // ---- key capture, for a screen where the player presses a new key. While it is on,
    // each key, pad button or trigger that goes down is queued by its name ("w", "pad:a",
    // "pad:lefttrigger"), and the back key comes as "back" and is not the back key for
    // anyone else that frame, so one press ends the wait and nothing more.
    void setCapturing(bool on) {
        capturing_ = on;
        captured_.clear();
        // A trigger already pulled is not a new press.
        triggerWasIn_ = {axes_[size_t(GamepadAxis::TriggerLeft)] > 0.5f,
                         axes_[size_t(GamepadAxis::TriggerRight)] > 0.5f};
    }
    bool capturing() const { return capturing_; }
    std::optional<std::string> takeCaptured() {
        if (captured_.empty()) return std::nullopt;
        std::string first = captured_.front();
        captured_.pop_front();
        return first;
    }
    static const char* gamepadButtonName(GamepadButton b) {
        static constexpr const char* names[] = {"a",
                                                "b",
                                                "x",
                                                "y",
                                                "back",
                                                "start",
                                                "leftshoulder",
                                                "rightshoulder",
                                                "dpadup",
                                                "dpaddown",
                                                "dpadleft",
                                                "dpadright",
                                                "leftstick",
                                                "rightstick"};
        return size_t(b) < size_t(GamepadButton::Count) ? names[size_t(b)] : "";
    }

    // Device gravity for tilt steering; zero where there is no sensor (the desktop).
    Vec3 tilt() const { return tilt_; }
    void setTilt(Vec3 t) { tilt_ = t; }

    void poll() {
        back_ = queuedBack_;
        queuedBack_ = false;
        wasHeld_ = heldAtPoll_;
        heldAtPoll_ = held_;
        wasButtons_ = buttonsAtPoll_;
        buttonsAtPoll_ = buttons_;
        // Touch 0 follows the left mouse button.
        bool down = mouseDown_[0];
        touches_.clear();
        if (down || touchWasDown_) touches_.push_back({0, mouse_, down && !touchWasDown_, !down});
        touchWasDown_ = down;
        if (capturing_) capture();
    }

  private:
    void capture() {
        if (back_) {
            back_ = false;
            captured_.push_back("back");
        }
        for (const auto& k : heldAtPoll_)
            if (!wasHeld_.count(k) && k != "escape") captured_.push_back(k);
        for (size_t b = 0; b < size_t(GamepadButton::Count); ++b)
            if (buttonsAtPoll_[b] && !wasButtons_[b] && GamepadButton(b) != GamepadButton::B &&
                GamepadButton(b) != GamepadButton::Back)
                captured_.push_back(std::string("pad:") + gamepadButtonName(GamepadButton(b)));
        const GamepadAxis triggers[] = {GamepadAxis::TriggerLeft, GamepadAxis::TriggerRight};
        for (size_t t = 0; t < 2; ++t) {
            bool in = axes_[size_t(triggers[t])] > 0.5f;
            if (in && !triggerWasIn_[t]) captured_.push_back(t == 0 ? "pad:lefttrigger" : "pad:righttrigger");
            triggerWasIn_[t] = in;
        }
        while (captured_.size() > 16) captured_.pop_front();
    }

    static float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

    bool back_ = false, queuedBack_ = false;
    std::set<std::string> held_, heldAtPoll_, wasHeld_;
    Vec2 mouse_{0, 0};
    std::array<bool, 3> mouseDown_{};
    bool touchWasDown_ = false;
    std::vector<Touch> touches_;
    Vec2 screen_{1280, 720};
    bool padConnected_ = false;
    std::array<float, size_t(GamepadAxis::Count)> axes_{};
    std::array<bool, size_t(GamepadButton::Count)> buttons_{}, buttonsAtPoll_{}, wasButtons_{};
    Vec3 tilt_{0, 0, 0};
    bool capturing_ = false;
    std::deque<std::string> captured_;
    std::array<bool, 2> triggerWasIn_{};
};

}  // namespace sky
