/*
 * Describes the label's text, colours and font size, the size with a range of 0 to 10000.
 */
#include "engine/ui/Text.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(Text) {
    c.field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .within(0, 10000)
        .field("shadow", &Text::shadow);
}

}  // namespace sky
