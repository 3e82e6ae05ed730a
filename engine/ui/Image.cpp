#include "engine/ui/Image.h"

#include "engine/Engine.h"

namespace sky {

SKY_DESCRIBE(Image) {
    c.field("color", &Image::color).field("fillAmount", &Image::fillAmount).field("sprite", &Image::sprite);
}

}  // namespace sky
