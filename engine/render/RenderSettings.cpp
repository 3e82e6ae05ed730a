/*
 * Describes the scene's fog, sky and light fields for reflection and copies them into the shared
 * render state on creation. Later edits to the component don't reach that state, and its quality
 * level, particles and flash stay untouched.
 */
#include "engine/render/RenderSettings.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(RenderSettings) {
    c.field("fogEnabled", &RenderSettings::fogEnabled)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("skyColor", &RenderSettings::skyColor)
        .field("ambient", &RenderSettings::ambient);
}

void RenderSettings::onCreate() {
    RenderState& r = engine().render();
    r.fogEnabled = fogEnabled;
    r.fogColor = fogColor;
    r.fogStart = fogStart;
    r.fogEnd = fogEnd;
    r.skyColor = skyColor;
    r.ambient = ambient;
}

}  // namespace sky
