/*
 * Switches its own object active or inactive through two operations registered as Show and Hide.
 */
#include "kit/promo/PromoPanel.h"

#include "engine/core/Reflection.h"

namespace sky::kit {

SKY_DESCRIBE(PromoPanel) {
    c.op("Show", &PromoPanel::Show).op("Hide", &PromoPanel::Hide);
}

void PromoPanel::Show() {
    object().setActive(true);
}
void PromoPanel::Hide() {
    object().setActive(false);
}

}  // namespace sky::kit
