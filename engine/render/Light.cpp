/*
 * Describes the light's colour and intensity by name to the reflection system.
 */
#include "engine/render/Light.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(Light) {
    c.field("color", &Light::color).field("intensity", &Light::intensity);
}

}  // namespace sky
