/*
 * Registers the two post-processing components with reflection; neither describes any fields.
 */
#include "engine/render/PostProcess.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(PostProcessLayer) {}
SKY_DESCRIBE(PostProcessVolume) {}

}  // namespace sky
