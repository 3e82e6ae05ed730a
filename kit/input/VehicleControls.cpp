#include "kit/input/VehicleControls.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"

namespace sky::kit {

namespace {

constexpr const char* kNames[] = {"throttle", "brake", "steer", "pitch", "roll", "yaw", "lift", nullptr};

struct PlayerInput {
    MobileInputMode mode = MobileInputMode::Buttons;
    std::array<std::optional<float>, 7> held{};
    std::array<ScreenControls, size_t(ScreenSlot::Count)> screen{};
    VehicleControls current;
    ControlHold hold = ControlHold::None;
    Handle<Object> holdWhile;
    std::array<bool, 7> latched{};  // held through a form change: silent until let go
    bool invertPitch = false;
    ControlProfile profile = ControlProfile::Any;
};

// The mode and held values belong to a running game, not to the process.
PlayerInput& state(Engine& e) {
    return e.slots().get<PlayerInput>();
}

// An action's two parts: whether any of its keys is held (keys count once, however many),
// and what its pad inputs add up to.
float keysOf(const Input& in, const Bindings& b, Action a) {
    for (const BoundInput& i : b[size_t(a)])
        if (!i.isPad() && i.value(in) > 0) return 1;
    return 0;
}

float padOf(const Input& in, const Bindings& b, Action a) {
    float v = 0;
    for (const BoundInput& i : b[size_t(a)])
        if (i.isPad()) v += i.value(in);
    return v;
}

float clampUnit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

// A pointer that has never entered the window reads (0, 0): that is no position.
bool inside(Vec2 p, float w, float h) {
    return p.x > 0 && p.y > 0 && p.x < w && p.y < h;
}

// Control names in struct order.
float* field(VehicleControls& c, size_t i) {
    float* f[] = {&c.throttle, &c.brake, &c.steer, &c.pitch, &c.roll, &c.yaw, &c.lift};
    return f[i];
}

}  // namespace

const char* mobileInputModeName(MobileInputMode mode) {
    switch (mode) {
        case MobileInputMode::Buttons:
            return "buttons";
        case MobileInputMode::Wheel:
            return "wheel";
        case MobileInputMode::Gyro:
            return "gyro";
        case MobileInputMode::Joystick:
            return "joystick";
    }
    return "buttons";
}

void setMobileInputMode(Engine& engine, MobileInputMode mode) {
    state(engine).mode = mode;
}

MobileInputMode mobileInputMode(Engine& engine) {
    return state(engine).mode;
}

const char* const* controlNames() {
    return kNames;
}

float* controlByName(VehicleControls& c, const std::string& name) {
    for (size_t i = 0; kNames[i]; ++i)
        if (name == kNames[i]) return field(c, i);
    return nullptr;
}

const char* controlProfileName(ControlProfile profile) {
    switch (profile) {
        case ControlProfile::Any:
            return "any";
        case ControlProfile::Bike:
            return "bike";
        case ControlProfile::Aircraft:
            return "aircraft";
        case ControlProfile::Helicopter:
            return "helicopter";
    }
    return "any";
}

void setControlProfile(Engine& engine, ControlProfile profile) {
    state(engine).profile = profile;
}

ControlProfile controlProfile(Engine& engine) {
    return state(engine).profile;
}

VehicleControls mapControls(const Input& in, MobileInputMode mode, const ScreenControls& screen,
                            ControlProfile profile, const Bindings& b) {
    using P = ControlProfile;
    using A = Action;
    bool ride = profile == P::Any || profile == P::Bike;
    bool fly = profile != P::Bike;  // pitch, roll and yaw
    bool heli = profile == P::Helicopter;
    auto keys = [&](A neg, A pos) { return keysOf(in, b, pos) - keysOf(in, b, neg); };
    auto pad = [&](A neg, A pos) { return padOf(in, b, pos) - padOf(in, b, neg); };
    // Each form reads its own actions; before any form is steered, the bike rides and the
    // aircraft's and helicopter's flight controls count too.
    A noseDown = heli ? A::HeliNoseDown : A::AircraftNoseDown,
      noseUp = heli ? A::HeliNoseUp : A::AircraftNoseUp;
    A rollLeft = heli ? A::HeliRollLeft : A::AircraftRollLeft,
      rollRight = heli ? A::HeliRollRight : A::AircraftRollRight;
    A yawLeft = heli ? A::HeliYawLeft : A::AircraftYawLeft,
      yawRight = heli ? A::HeliYawRight : A::AircraftYawRight;
    VehicleControls c;
    // Keyboard, in every mode. Opposite keys held together cancel out.
    if (ride) {
        float fwd = keys(A::BikeBrake, A::BikeThrottle);
        c.throttle = std::max(0.0f, fwd);
        c.brake = std::max(0.0f, -fwd);
        c.steer = keys(A::BikeLeft, A::BikeRight);
    }
    if (fly) {
        c.roll = keys(rollLeft, rollRight);
        c.pitch = keys(noseDown, noseUp);
        c.yaw = keys(yawLeft, yawRight);
    }
    if (profile == P::Any || heli) c.lift = keys(A::HeliDown, A::HeliUp);
    if (profile == P::Aircraft) {
        float upDown = keys(A::AircraftSlower, A::AircraftFaster);
        c.throttle = std::max(0.0f, upDown);
        c.brake = std::max(0.0f, -upDown);
    }

    // Gamepad: what each pad input adds, as bound.
    if (in.gamepadConnected()) {
        if (ride) c.steer += pad(A::BikeLeft, A::BikeRight);
        if (fly) {
            c.roll += pad(rollLeft, rollRight);
            c.pitch += pad(noseDown, noseUp);
            c.yaw += pad(yawLeft, yawRight);
        }
        if (!heli) {
            bool air = profile == P::Aircraft;
            c.throttle += padOf(in, b, air ? A::AircraftFaster : A::BikeThrottle);
            c.brake += padOf(in, b, air ? A::AircraftSlower : A::BikeBrake);
        }
        if (profile == P::Any || heli) c.lift += pad(A::HeliDown, A::HeliUp);
    }

    // The mobile input mode decides what the screen means.
    Vec2 size = in.screenSize();
    float w = std::max(size.x, 1.0f), h = std::max(size.y, 1.0f);
    const Touch* touch = nullptr;
    for (const Touch& t : in.touches())
        if (!t.ended) {
            touch = &t;
            break;
        }
    switch (mode) {
        case MobileInputMode::Buttons:
            c.throttle += screen.throttle;
            c.brake += screen.brake;
            c.steer += screen.steer;
            c.roll += screen.steer;
            break;
        case MobileInputMode::Wheel:
            // Pedals stay buttons; a touch in the left half turns a wheel centred in it.
            c.throttle += screen.throttle;
            c.brake += screen.brake;
            if (touch && touch->position.x < w * 0.5f) {
                float s = (touch->position.x - w * 0.25f) / (w * 0.2f);
                c.steer += s;
                c.roll += s;
            }
            break;
        case MobileInputMode::Gyro: {
            c.throttle += screen.throttle;
            c.brake += screen.brake;
            // Tilt where there is a sensor; on the desktop the mouse across the window
            // stands in for it (the pad stick already counted above).
            Vec3 g = in.tilt();
            float s = 0;
            if (g.x != 0 || g.y != 0 || g.z != 0)
                s = g.x / 4.9f;  // about 30 degrees of tilt is full lock
            else if (!in.gamepadConnected() && inside(in.mousePosition(), w, h)) {
                s = (in.mousePosition().x - w * 0.5f) / (w * 0.35f);
                if (std::fabs(s) < 0.1f) s = 0;
            }
            c.steer += s;
            c.roll += s;
            break;
        }
        case MobileInputMode::Joystick:
            // A stick drawn at the bottom left: across steers, up is throttle, down brake.
            if (touch && touch->position.x < w * 0.5f) {
                float r = h * 0.15f;
                float dx = (touch->position.x - w * 0.15f) / r, dy = (touch->position.y - h * 0.75f) / r;
                c.steer += dx;
                c.roll += dx;
                c.pitch += dy;
                c.throttle += std::max(0.0f, -dy);
                c.brake += std::max(0.0f, dy);
            }
            c.throttle += screen.throttle;
            c.brake += screen.brake;
            break;
    }
    // Helicopter sticks on the touch canvas count in every mode.
    c.pitch += screen.pitch;
    c.roll += screen.roll;
    c.yaw += screen.yaw;
    c.lift += screen.lift;

    c.throttle = clamp01(c.throttle);
    c.brake = clamp01(c.brake);
    c.steer = clampUnit(c.steer);
    c.pitch = clampUnit(c.pitch);
    c.roll = clampUnit(c.roll);
    c.yaw = clampUnit(c.yaw);
    c.lift = clampUnit(c.lift);
    return c;
}

const VehicleControls& playerControls(Engine& engine) {
    PlayerInput& s = state(engine);
    ScreenControls screen;
    for (const ScreenControls& slot : s.screen)
        for (size_t i = 0; i < 7; ++i) {
            ScreenControls copy = slot;
            *field(screen, i) += *field(copy, i);
        }
    s.current = mapControls(engine.input(), s.mode, screen, s.profile, bindings(engine));
    if (s.invertPitch) s.current.pitch = -s.current.pitch;
    for (size_t i = 0; i < 7; ++i) {
        if (s.held[i]) *field(s.current, i) = *s.held[i];
        float& v = *field(s.current, i);
        if (s.latched[i] && v == 0) s.latched[i] = false;
        if (s.latched[i]) v = 0;
    }
    return s.current;
}

void latchHeldControls(Engine& engine) {
    PlayerInput& s = state(engine);
    VehicleControls now = s.current;
    playerControls(engine);  // what is held this very moment
    for (size_t i = 0; i < 7; ++i) s.latched[i] = s.latched[i] || *field(s.current, i) != 0;
    s.current = now;
}

void setPitchInverted(Engine& engine, bool inverted) {
    state(engine).invertPitch = inverted;
}

bool pitchInverted(Engine& engine) {
    return state(engine).invertPitch;
}

void holdControlsWhile(Engine& engine, const Object& shown, ControlHold kind) {
    PlayerInput& s = state(engine);
    s.hold = kind;
    s.holdWhile = &shown;
}

void releaseControls(Engine& engine) {
    PlayerInput& s = state(engine);
    s.hold = ControlHold::None;
    s.holdWhile.reset();
}

ControlHold controlHold(Engine& engine) {
    PlayerInput& s = state(engine);
    const Object* o = s.holdWhile.get();
    if (s.hold != ControlHold::None && !(o && o->activeInHierarchy())) releaseControls(engine);
    return s.hold;
}

void holdControl(Engine& engine, const std::string& name, std::optional<float> value) {
    for (size_t i = 0; kNames[i]; ++i)
        if (name == kNames[i]) {
            if (value) {
                bool unit = i <= 1;
                float v = std::isfinite(*value) ? *value : 0.0f;
                value = unit ? clamp01(v) : std::clamp(v, -1.0f, 1.0f);
            }
            state(engine).held[i] = value;
        }
}

void setScreenControls(Engine& engine, ScreenSlot slot, const ScreenControls& screen) {
    state(engine).screen[size_t(slot)] = screen;
}

}  // namespace sky::kit
