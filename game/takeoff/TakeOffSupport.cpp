/*
 * Reads the fitted part and the selected mode from the stored preferences, and supplies the pose,
 * spawn and fade helpers for the take-off. Nothing is cached here, so a caller that needs a steady
 * value has to keep it.
 */
#include "game/takeoff/TakeOffSupport.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/ProgressStore.h"
#include "game/shell/Keys.h"

using namespace sky;

namespace takeoff {

int partAttached(Engine& engine) {
    return engine.prefs().read(keys::PartAttached);
}

bool knownPart(int part) {
    return part == parts::Wings || part == parts::Propeller || part == parts::Heli;
}

void reportUnknownPart(const Component& who, int part) {
    log::warning(
        who.className() + " on '" + who.object().path() + "': \"PartAttached\" is " + std::to_string(part) +
        ", which names no part (0 wings, 1 propeller, 2 rotor); no take-off and no blast on contact");
}

int selectedMode(Engine& engine) {
    return engine.prefs().read(keys::SelectedMode);
}

void moveToPose(Object& o, const Object& from) {
    // Scale is left alone, so a stretched object keeps its size.
    o.transform().setPosition(from.transform().position());
    o.transform().setRotation(from.transform().rotation());
}

void lift(Object& o, float h) {
    // Added along world y, so a tilted body still rises straight up. Lifts add up: 1.5 and then
    // 0.5 leave it 2 higher.
    o.transform().setPosition(o.transform().position() + Vec3{0, h, 0});
}

Object& spawnAt(Engine& engine, const TemplateRef& templ, const Object& at) {
    // An unset template and one that fails to build get separate errors, so the caller receives a
    // real object or an exception.
    if (templ.empty()) throw SceneError("no object template is set");
    Object* o = engine.instantiate(templ.name);
    if (!o) throw SceneError("object template '" + templ.name + "' could not be built");
    moveToPose(*o, at);
    return *o;
}

}  // namespace takeoff

#include "game/effects/ImageFade.h"
#include "game/level/CareerMode.h"
#include "game/level/FreeMode.h"
#include "game/level/TutorialMode.h"
#include "game/shell/SceneNames.h"

namespace takeoff {

void activateModeCheckPoints(Engine& engine) {
    if (selectedMode(engine) == modes::Tutorial)
        engine.requireWithTag(tags::tutorialMode).require<TutorialMode>().activateLevelCheckPoints();
    // Not an else: if the activation above changed the stored mode, this test would see the new
    // value.
    if (selectedMode(engine) == modes::Free)
        engine.requireWithTag(tags::freeMode).require<FreeMode>().activateLevelCheckPoints();
    if (selectedMode(engine) == modes::Career)
        engine.requireWithTag(tags::careerMode).require<CareerMode>().activateLevelCheckPoints();
}

void startImageFade(Object& blackscreen, bool fadeAway) {
    auto& fade = blackscreen.require<ImageFade>();
    // The routine belongs to the fade component, so hiding the caller's object does not stop it,
    // but hiding the black screen does.
    fade.startRoutine(fade.FadeImage(fadeAway));
}

}  // namespace takeoff
