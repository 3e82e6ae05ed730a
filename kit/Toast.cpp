/*
 * Creates a toast as an object of its own in the active scene, with canvas, backdrop and text on
 * it, and lets it time itself out. Nobody has to keep the returned reference: the per-frame hook
 * adds up real time and removes the object.
 */
#include "kit/Toast.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace sky::kit {

namespace {
constexpr int kToastSortingOrder = 2000;  // above ads too
}

SKY_DESCRIBE(Toast) {
    c.field("text", &Toast::text).field("seconds", &Toast::seconds);
}

Toast& Toast::show(Engine& engine, const std::string& text, float seconds) {
    log::info("Toast: " + text);
    Object& o = engine.scene().createObject("Toast");
    auto& rt = o.add<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 0.15f};
    rt.sizeDelta = {520, 64};
    o.add<Canvas>().sortingOrder = kToastSortingOrder;
    o.add<Image>().color = {0, 0, 0, 0.75f};
    o.add<Text>().text = text;
    auto& toast = o.add<Toast>();
    toast.text = text;
    toast.seconds = seconds;
    return toast;
}

void Toast::onUpdate() {
    shown_ += engine().clock().unscaledDeltaTime();
    // With seconds at 0 the toast already goes on its first update.
    if (shown_ >= seconds) engine().remove(object());
}

}  // namespace sky::kit
