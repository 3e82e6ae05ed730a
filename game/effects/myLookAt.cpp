#include "game/effects/myLookAt.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

using namespace sky;

SKY_DESCRIBE(myLookAt) {
    c.field("target", &myLookAt::target);
}

void myLookAt::onUpdate() {
    // The modes give the first target when they start; until then there is nothing to point at.
    Object* goal = target.get();
    if (!goal) return;
    Vec3 dir = goal->transform().position() - transform().position();
    if (dir.length() < 1e-6f) return;  // on top of the target: any heading is as good as the last
    transform().setRotation(Quat::lookRotation(dir, Vec3::up()));
}
