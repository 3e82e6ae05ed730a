// Driver commands of the vehicles.
//   autopilot on|off     the autopilot plays (ground arrow, then the rings) or hands back
//   input NAME VALUE     holds one control (throttle, brake, steer, pitch, roll, yaw, lift)
//                        until changed; VALUE `off` gives it back to the devices
//   input                prints `input-mode = MODE`, then each control as `NAME = VALUE`
//   hash                 prints the state hash as `hash HEX`
//   drive D [TIMEOUT_S]  the autopilot rides to the object D and stops there (default 120 s
//                        of game time; exit 3 when it does not get there)
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/StateHash.h"
#include "engine/physics/RigidBody.h"
#include "game/level/CourseTargets.h"
#include "kit/autopilot/Autopilot.h"
#include "kit/input/VehicleControls.h"
#include "kit/vehicles/MotorbikeController.h"

namespace sky::app {
namespace {

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

void autopilotCommand(Driver& d, const std::vector<std::string>& a) {
    if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) d.fail("usage: autopilot on|off");
    ::level::installCourseAutopilot(d.engine());
    kit::autopilot(d.engine()).enabled = a[0] == "on";
}

void inputCommand(Driver& d, const std::vector<std::string>& a) {
    Engine& e = d.engine();
    if (a.empty()) {
        d.print(std::string("input-mode = ") + kit::mobileInputModeName(kit::mobileInputMode(e)));
        kit::VehicleControls c = kit::playerControls(e);
        for (const char* const* n = kit::controlNames(); *n; ++n)
            d.print(std::string(*n) + " = " + number(*kit::controlByName(c, *n)));
        return;
    }
    if (a.size() != 2) d.fail("usage: input [NAME VALUE]");
    kit::VehicleControls probe;
    if (!kit::controlByName(probe, a[0])) d.fail("input: no control named '" + a[0] + "'");
    if (a[1] == "off") {
        kit::holdControl(e, a[0], std::nullopt);
        return;
    }
    float v = 0;
    try {
        v = parseArg<float>(a[1]);
    } catch (const std::invalid_argument& err) {
        d.fail(std::string("input: ") + err.what());
    }
    if (!std::isfinite(v)) d.fail("input: the value must be a number");
    kit::holdControl(e, a[0], v);
}

void hashCommand(Driver& d, const std::vector<std::string>& a) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(stateHash(d.engine())));
    d.print(std::string("hash ") + buf);
}

void driveCommand(Driver& d, const std::vector<std::string>& a) {
    Object& target = d.designate(a[0]);
    double timeout = 120;
    if (a.size() == 2) {
        try {
            timeout = parseArg<double>(a[1]);
        } catch (const std::invalid_argument& err) {
            d.fail(std::string("drive: ") + err.what());
        }
    }
    Engine& e = d.engine();
    kit::Autopilot& pilot = kit::autopilot(e);
    // Frames pass while it drives: a scene change or a removal may take the target away.
    const Handle<Object> held(&target);
    const std::string path = target.path();
    pilot.destination = held;
    pilot.arrived = false;
    double until = e.clock().time() + timeout;
    // Real time bounds it too, for a game whose clock stands still.
    double realUntil = e.clock().unscaledTime() + timeout * 4;
    while (!pilot.arrived && e.clock().time() < until && e.clock().unscaledTime() < realUntil &&
           !d.quitRequested()) {
        d.step();
        if (!held.get()) {
            pilot.destination = Handle<Object>();
            d.fail("drive: the target " + a[0] + " ('" + path + "') went away before it was reached");
        }
    }
    if (!pilot.arrived) {
        pilot.destination = Handle<Object>();
        d.fail("drive: did not reach '" + path + "' within " + number(float(timeout)) + " s");
    }
    // Let it roll to rest where it arrived.
    for (int i = 0; i < 600 && !d.quitRequested(); ++i) {
        d.step();
        bool still = true;
        e.scene().forEachObject([&](Object& o) {
            if (auto* b = o.get<RigidBody>();
                b && o.activeInHierarchy() && !b->isKinematic && b->velocity.length() > 0.3f)
                still = false;
        });
        if (still) break;
    }
}

}  // namespace

void registerVehicleCommands() {
    registerDriverCommands({
        {"autopilot", 1, 1, "autopilot on|off", "the autopilot fills the player's controls, or stops",
         Clock::None, autopilotCommand},
        {"input", 0, 2, "input [NAME VALUE]",
         "holds one control at VALUE (off releases it); alone prints the input mode and controls",
         Clock::None, inputCommand},
        {"hash", 0, 0, "hash", "prints a hash of the physical state, for repeatability checks", Clock::None,
         hashCommand},
        {"drive", 1, 2, "drive D [TIMEOUT_S]",
         "the autopilot drives the player to D, then lets it come to rest", Clock::GameTime, driveCommand},
    });
}
}  // namespace sky::app
