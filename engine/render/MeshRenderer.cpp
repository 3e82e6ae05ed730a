/*
 * Registers the component's editable fields with the engine's reflection. Each name is paired with
 * a member pointer, so the two must be changed together.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(MeshRenderer) {
    c.field("mesh", &MeshRenderer::mesh)
        .field("model", &MeshRenderer::model)
        .field("color", &MeshRenderer::color)
        .field("size", &MeshRenderer::size)
        .field("offset", &MeshRenderer::offset)
        .field("thickness", &MeshRenderer::thickness)
        .field("surface", &MeshRenderer::surface);
}

}  // namespace sky
