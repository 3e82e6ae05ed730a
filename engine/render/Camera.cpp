#include "engine/render/Camera.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(Camera) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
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
