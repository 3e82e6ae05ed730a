#include "game/effects/ImageFade.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

using namespace sky;

SKY_DESCRIBE(ImageFade) {
    c.field("img", &ImageFade::img)
        .required()
        .op("FadeImageIN", &ImageFade::FadeImageIN)
        .op("FadeImageOut", &ImageFade::FadeImageOut)
        .op("FadeImage", &ImageFade::FadeImage);
}

void ImageFade::onEnable() {
    // Only the first showing blacks out by itself; later ones wait for a caller.
    if (activatedOnce_) return;
    activatedOnce_ = true;
    startRoutine(FadeImage(false));
}

void ImageFade::FadeImageIN() {
    startRoutine(FadeImage(false));
}

void ImageFade::FadeImageOut() {
    startRoutine(FadeImage(true));
}

Routine ImageFade::FadeImage(bool fadeAway) {
    float v = fadeAway ? 1.0f : 0.0f;
    // The step that leaves 0..1 is never shown, so the last alpha is within a step of the end.
    while (v >= 0.0f && v <= 1.0f) {
        img->color = Color{0, 0, 0, v};
        co_await nextFrame();
        float dt = engine().clock().deltaTime();
        v += fadeAway ? -dt : dt;
    }
}
