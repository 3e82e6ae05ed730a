/*
 * Adds one named scene check that inspects the level's objects and reports setup mistakes which
 * the mode code would otherwise meet during play. The check first walks the tagged course objects,
 * then the career, tutorial and free modes with their rings and vehicles, then the panels that
 * must fill the window, and last the unique tags. The helpers share the SceneCheckContext and go
 * on after a report, so one run can list many faults.
 */
#include "game/level/LevelSceneChecks.h"

#include <map>
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene_io/SceneChecks.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/effects/ImageFade.h"
#include "game/effects/myLookAt.h"
#include "game/level/CareerMode.h"
#include "game/level/CheckPointCollect.h"
#include "game/level/DeductionCount.h"
#include "game/level/FreeMode.h"
#include "game/level/GameManager.h"
#include "game/level/StuntsCount.h"
#include "game/level/TutorialMode.h"
#include "game/shell/SceneNames.h"

using namespace sky;

namespace level {
namespace {

// One trigger collider is enough, even beside solid ones. Only the object's own components count,
// not those of its children.
bool hasTrigger(const Object& o) {
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<const Collider*>(c.get()); col && col->isTrigger) return true;
    return false;
}

// The dynamic_cast also finds classes derived from T. The pointers refer to components the scene
// owns, so they are good only while the scene exists.
template <class T>
std::vector<T*> all(const Scene& scene) {
    std::vector<T*> out;
    scene.forEachObject([&](Object& o) {
        for (auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    });
    return out;
}

// Both parts are demanded of a ring in every mode: career, tutorial and free.
void checkRing(SceneCheckContext& c, Object& ring) {
    if (!ring.get<CheckPointCollect>()) c.report(ring.path(), "a ring without CheckPointCollect");
    if (!hasTrigger(ring)) c.report(ring.path(), "a ring without a trigger collider");
}

void checkRingList(SceneCheckContext& c, const std::vector<Ref<Object>>& rings, const char* what) {
    for (auto& r : rings) {
        if (!r.get()) {
            // An unset entry has no path to name, so the list's name stands in for it; the
            // continue keeps the null from being dereferenced below.
            c.report(what, "an unset ring");
            continue;
        }
        checkRing(c, *r);
        // Asks for the ring's own flag, so a ring left switched on is reported even when a hidden
        // parent conceals it.
        if (r->activeSelf())
            c.report(r->path(), std::string(what) + ": rings are hidden until the mode shows them");
    }
}

void checkCareer(SceneCheckContext& c, CareerMode& m) {
    std::string where = m.object().path() + " CareerMode";
    // The two lists are read side by side by index. Equal lengths are not sufficient: 14
    // containers with 14 counts pass here and are reported by the next test.
    if (m.levels.size() != m.totalCheckpointsIn.size())
        c.report(where, std::to_string(m.levels.size()) + " ring containers but " +
                            std::to_string(m.totalCheckpointsIn.size()) + " ring counts");
    if (m.levels.size() != 15 || m.positionInEachLevel.size() != 15)
        c.report(where, "15 levels need 15 ring containers and 15 start points");
    if (m.destination.size() < 2) c.report(where, "destination needs at least 2 entries");
    if (m.vehicles.size() != 5) c.report(where, "one bike per garage vehicle: 5 vehicles");
    for (size_t k = 0; k < m.levels.size(); ++k) {
        Object* box = m.levels[k].get();
        // An unset container is passed over without a report, as there is nothing to look into.
        if (!box) continue;
        if (box->activeSelf()) c.report(box->path(), "ring containers are hidden at start");
        // The index test guards against a shorter count list. A container with 6 rings and a
        // stored count of 5 is reported, so adding a ring means changing the count too.
        if (k < m.totalCheckpointsIn.size() && int(box->childCount()) != m.totalCheckpointsIn[k])
            c.report(box->path(), "holds " + std::to_string(box->childCount()) +
                                      " rings but totalCheckpointsIn[" + std::to_string(k) + "] is " +
                                      std::to_string(m.totalCheckpointsIn[k]));
        for (size_t r = 0; r < box->childCount(); ++r) {
            Object& ring = *box->child(r);
            checkRing(c, ring);
            // Exactly the first ring has to be switched on. The ring's own flag is compared,
            // because the container around it is hidden at start and nothing inside would count as
            // active in the hierarchy.
            if (ring.activeSelf() != (r == 0))
                c.report(ring.path(),
                         r == 0 ? "the first ring of a level is shown" : "rings after the first are hidden");
        }
    }
}

void checkVehicleRoot(SceneCheckContext& c, Object* root) {
    // Unset vehicle entries are accepted silently, so callers can pass their references unchecked.
    if (!root) return;
    bool player = false;
    // Looks at grandchildren only: a tagged collider directly under the root, or three levels
    // down, does not satisfy the check. Tag and collider must also be on the same object.
    for (auto& child : root->children())
        for (auto& grand : child->children())
            if (grand->tag() == tags::Player && grand->get<Collider>()) player = true;
    if (!player) c.report(root->path(), "no collider tagged \"Player\" two levels below the vehicle root");
    if (!root->get<RigidBody>()) c.report(root->path(), "a vehicle root carries the physics body");
    if (!root->get<StuntsCount>()) c.report(root->path(), "a vehicle root carries StuntsCount");
    if (!root->get<DeductionCount>()) c.report(root->path(), "a vehicle root carries DeductionCount");
}

void checkCourseObjects(SceneCheckContext& c) {
    c.scene.forEachObject([&](Object& o) {
        if (o.tag() == tags::Stunt) {
            if (!hasTrigger(o)) c.report(o.path(), "a \"Stunt\" object without a trigger collider");
            if (o.childCount() == 0)
                c.report(o.path(), "a \"Stunt\" trigger needs a first child (its marker)");
        } else if (o.tag() == tags::coin) {
            if (!hasTrigger(o)) c.report(o.path(), "a \"coin\" object without a trigger collider");
            // The effect is found by position, as child 1 of the coin's parent, so reordering
            // those children changes which object is tested.
            Object* effect = o.parent() ? o.parent()->child(1) : nullptr;
            if (!effect)
                c.report(o.path(), "a coin's parent needs a second child (the pickup effect)");
            else if (effect->activeSelf())
                c.report(effect->path(), "a coin's pickup effect is hidden until the coin is taken");
        } else if (o.tag() == tags::water && o.get<Collider>() && !hasTrigger(o)) {
            // Water without a collider passes. Where there is one it must be a trigger, because
            // DeductionCount handles water in onTriggerEnter.
            c.report(o.path(), "water is a trigger");
        }
    });
}

// A panel that must hide the whole window (the loading screen, the fades, the tutorial's
// message layer): it and every holder up to its canvas stretch to their parent, so it
// covers the window at any shape.
void checkCoversTheWindow(SceneCheckContext& c, Object* panel, const char* what) {
    // Climbs from the panel to the nearest canvas and stops there without testing the canvas
    // itself. An unset panel never enters the loop, so it yields no report.
    for (Object* o = panel; o && !o->get<Canvas>(); o = o->parent()) {
        auto* rt = o->get<RectTransform>();
        // A holder without a RectTransform has no anchors to test; the climb goes on to its
        // parent.
        if (!rt) continue;
        // With anchors at 0,0 and 1,1 sizeDelta is added to the parent's size: -20 leaves a strip
        // 20 wide uncovered and is reported, while +20 only overhangs and is allowed. Any offset
        // is refused.
        Vec2 at = rt->anchoredPosition();
        if (rt->anchorMin.x != 0 || rt->anchorMin.y != 0 || rt->anchorMax.x != 1 || rt->anchorMax.y != 1 ||
            rt->sizeDelta.x < 0 || rt->sizeDelta.y < 0 || at.x != 0 || at.y != 0) {
            c.report(o->path(), std::string(what) +
                                    " must cover the window: stretch it (and its holders) "
                                    "to the canvas, anchors 0,0 to 1,1");
            // Stops at the first object that fails, so a panel gives at most one report, naming
            // the innermost culprit.
            return;
        }
    }
}

void checkTags(SceneCheckContext& c) {
    // Tags that must belong to a single object. Code that starts to look up another unique tag
    // needs it added here to have it checked.
    static const char* const kLookedUp[] = {tags::gameManager,  tags::careerMode,
                                            tags::tutorialMode, tags::freeMode,
                                            tags::arrow,        tags::takeoffarrow,
                                            tags::jetControl,   tags::propellerControl,
                                            tags::heliControl,  tags::checkPointStatus,
                                            tags::veloCanvas,   tags::MainCamera,
                                            tags::control,      tags::jetCam};
    std::map<std::string, int> count;
    c.scene.forEachObject([&](Object& o) { ++count[o.tag()]; });
    // The map yields 0 for a tag it has not seen, so a tag nobody carries is reported just like
    // one carried twice.
    for (const char* t : kLookedUp)
        if (count[t] != 1)
            c.report(c.name, "tag \"" + std::string(t) + "\" is carried by " + std::to_string(count[t]) +
                                 " objects; the level looks it up and needs exactly one");
}

}  // namespace

// Has to be called before scenes are checked, since it only adds the check; the lambda does its
// work when it is run on a scene.
void registerLevelSceneChecks() {
    addSceneCheck("level course", [](SceneCheckContext& c) {
        checkCourseObjects(c);
        for (CareerMode* m : all<CareerMode>(c.scene)) {
            checkCareer(c, *m);
            for (auto& v : m->vehicles) checkVehicleRoot(c, v.get());
        }
        for (TutorialMode* m : all<TutorialMode>(c.scene)) {
            // A wrong number of rings does not end the check: the rings that are there are still
            // examined one by one.
            if (m->tutorialAirCheckpoints.size() != 3)
                c.report(m->object().path(), "the tutorial flies 3 rings");
            checkRingList(c, m->tutorialAirCheckpoints, "tutorial rings");
            checkVehicleRoot(c, m->veloBike.get());
            if (Object* bike = m->veloBike.get();
                bike && (!bike->child(0) || !bike->child(0)->get<myLookAt>()))
                c.report(bike->path(), "the tutorial bike's first child is its arrow, with myLookAt");
        }
        for (FreeMode* m : all<FreeMode>(c.scene)) {
            if (m->tutorialAirCheckpoints.empty())
                c.report(m->object().path(), "free mode needs at least one ring");
            // FreeMode throws on an empty list when it places the bike; here the same mistake is
            // reported by the scene check.
            if (m->randomPlayerSpawnPositions.empty())
                c.report(m->object().path(), "free mode needs at least one spawn point");
            checkRingList(c, m->tutorialAirCheckpoints, "free rings");
            for (auto& v : m->vehicles) checkVehicleRoot(c, v.get());
        }
        for (GameManager* m : all<GameManager>(c.scene))
            checkCoversTheWindow(c, m->loading.get(), "the loading panel");
        for (TutorialMode* m : all<TutorialMode>(c.scene))
            checkCoversTheWindow(c, m->messageDisplay.get(), "the tutorial's message layer");
        // The fade's own object is the panel here, so unlike the two references above it is never
        // unset.
        for (ImageFade* f : all<ImageFade>(c.scene)) checkCoversTheWindow(c, &f->object(), "a fade");
        // Tags are counted only in a full scene that has a GameManager. A template or a scene
        // without one need not hold these objects and would be reported for each tag.
        if (!c.isTemplate && !all<GameManager>(c.scene).empty()) checkTags(c);
    });
}

}  // namespace level
