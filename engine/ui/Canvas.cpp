#include "engine/ui/Canvas.h"

#include "engine/Engine.h"

namespace sky {

SKY_DESCRIBE(Canvas) {
    c.field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace sky
