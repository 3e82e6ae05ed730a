#pragma once
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace sky {

// The look of an object: a flat-shaded primitive or a glTF model, in one colour.
// Primitives (local space, y up, z forward): "box" centred with full extents `size`;
// "wedge" a ramp on the box's bottom face rising along +z to size.y; "cylinder" and
// "cone" on the y axis, diameter size.x, height size.y; "sphere" diameter size.x;
// "torus" a ring in the xy plane, outer diameter size.x, tube radius `thickness` times
// the ring radius; "plane" in xz, size.x by size.z, facing +y.
class MeshRenderer : public Component {
    SKY_COMPONENT(MeshRenderer)
  public:
    std::string mesh = "box";
    std::string model;  // a file under assets/models; empty: use `mesh`
    Color color{0.8f, 0.8f, 0.8f, 1};
    Vec3 size{1, 1, 1};
    Vec3 offset{0, 0, 0};
    float thickness = 0.12f;
    // How the surface is textured: "grass", "asphalt", "plain", or "auto", which takes a
    // wide flat green sheet for grass and a wide flat dark grey one for asphalt.
    std::string surface = "auto";
};

}  // namespace sky
