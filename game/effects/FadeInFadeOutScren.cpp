/*
 * Fades a black image by moving one number, transition, between clear and opaque. onEnable or
 * FadeIn sets the direction, length and starting end; onUpdate then advances it each frame and
 * show writes the colour. Once an end is passed, isInTransition drops and the image is left
 * untouched until the next FadeIn.
 */
#include "game/effects/FadeInFadeOutScren.h"

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

using namespace sky;

Ref<FadeInFadeOutScren> FadeInFadeOutScren::Instance;

SKY_DESCRIBE(FadeInFadeOutScren) {
    c.field("ImageScreen", &FadeInFadeOutScren::ImageScreen)
        .field("isInTransition", &FadeInFadeOutScren::isInTransition)
        .field("isShowing", &FadeInFadeOutScren::isShowing)
        .field("duration", &FadeInFadeOutScren::duration)
        .field("transition", &FadeInFadeOutScren::transition)
        .readOnly("Instance",
                  [](const FadeInFadeOutScren&) {
                      auto* f = FadeInFadeOutScren::Instance.get();
                      return f ? Json(f->object().path()) : Json();
                  })
        .op("FadeIn", &FadeInFadeOutScren::FadeIn);
}

void FadeInFadeOutScren::onCreate() {
    Instance = this;
}

void FadeInFadeOutScren::onEnable() {
    // The first enable overwrites whatever the scene set for the four fade fields; later enables
    // leave them as they are.
    if (activatedOnce_) return;
    activatedOnce_ = true;
    // The scene opens on black and clears.
    isInTransition = true;
    isShowing = false;
    duration = 1.25f;
    transition = 1.0f;
}

void FadeInFadeOutScren::FadeIn(bool showing, float seconds) {
    duration = seconds;
    isShowing = showing;
    isInTransition = true;
    // Starts from the far end even when another fade is under way, so the image jumps there
    // instead of going on from its current alpha.
    transition = showing ? 0.0f : 1.0f;
    if (seconds <= 0.0f) {
        log::warning("FadeInFadeOutScren: fade length " + std::to_string(seconds) +
                     " s is not above 0, fading at once");
        // Runs the no-length branch now, so the overlay reaches its end within this call and not
        // at the next frame.
        onUpdate();
    }
}

void FadeInFadeOutScren::onUpdate() {
    if (!isInTransition) return;
    if (duration > 0.0f) {
        // With a duration of 1.25 s and a frame of 0.02 s the step is 0.016, so a whole fade takes
        // about 63 frames.
        float step = engine().clock().deltaTime() / duration;
        transition += isShowing ? step : -step;
    } else {
        // No length to spread the fade over: land on the end in one go.
        transition = isShowing ? 1.0f : 0.0f;
        isInTransition = false;
    }
    show();
    // The comparisons are strict because a fade starts at exactly 0 or 1 and must not end there.
    // It ends on overshoot, say 1.01, which show has already clamped to 1.
    if (transition > 1.0f || transition < 0.0f) isInTransition = false;
}

void FadeInFadeOutScren::show() {
    ImageScreen->color = Color::lerp(Color{0, 0, 0, 0}, Color{0, 0, 0, 1}, clamp01(transition));
}
