#include "engine/render/Camera.h"

#include <limits>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(Camera) {
    // A far clip past the largest float is infinity in the depth buffer.
    constexpr double kLargestFloat = std::numeric_limits<float>::max();
    c.field("fieldOfView", &Camera::fieldOfView)
        .within(0, 180)
        .field("nearClip", &Camera::nearClip)
        .within(0, kLargestFloat)
        .field("farClip", &Camera::farClip)
        .within(0, kLargestFloat)
        .field("depth", &Camera::depth);
}

Camera* Camera::current(Scene& scene) {
    Camera* best = nullptr;
    bool bestMain = false;
    scene.forEachObject([&](Object& o) {
        Camera* cam = o.get<Camera>();
        if (!cam || !cam->enabled() || !o.activeInHierarchy()) return;
        bool isMain = o.tag() == "MainCamera";
        if (!best || cam->depth > best->depth || (cam->depth == best->depth && isMain && !bestMain)) {
            best = cam;
            bestMain = isMain;
        }
    });
    return best;
}

}  // namespace sky
