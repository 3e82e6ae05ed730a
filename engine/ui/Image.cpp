/*
 * Describes the image's fields, with ranges for the fill, corner radius and border width, and
 * exposes the alpha of its colour as a read-only value.
 */
#include "engine/ui/Image.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(Image) {
    c.field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .within(0, 1)
        .field("sprite", &Image::sprite)
        .field("cornerRadius", &Image::cornerRadius)
        .within(0, 1000)
        .field("borderWidth", &Image::borderWidth)
        .within(0, 1000)
        .field("borderColor", &Image::borderColor)
        .readOnly("alpha", [](const Image& i) { return Json(i.color.a); });  // what fades change
}

}  // namespace sky
