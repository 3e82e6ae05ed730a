/*
 * Describes the element's anchors, size and pivot, and reads and writes its anchored position
 * straight in the transform's localPosition, so moving either moves both.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky {

SKY_DESCRIBE(RectTransform) {
    c.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("pivot", &RectTransform::pivot)
        .readOnly("anchoredPosition",
                  [](const RectTransform& r) { return FieldCodec<Vec2>::write(r.anchoredPosition()); });
}

Vec2 RectTransform::anchoredPosition() const {
    const Vec3& p = transform().localPosition;
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(const Vec2& p) {
    // A reference, so the writes reach the transform; z stays as it was.
    Vec3& l = transform().localPosition;
    l.x = p.x;
    l.y = p.y;
}

}  // namespace sky
