/*
 * Describes a canvas's single field, sortingOrder, for reflection.
 */
#include "engine/ui/Canvas.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(Canvas) {
    c.field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace sky
