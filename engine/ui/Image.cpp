#include "engine/ui/Image.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(Image) {
    c.field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .within(0, 1)
        .field("sprite", &Image::sprite)
        .readOnly("alpha", [](const Image& i) { return Json(i.color.a); });  // what fades change
}

}  // namespace sky
