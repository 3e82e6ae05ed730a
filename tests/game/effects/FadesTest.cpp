/*
 * Checks the alpha that ImageFade and FadeInFadeOutScren write to an image, frame by frame. The
 * helpers build an overlay, the tests start a fade and advance the clock by a fixed number of
 * frames, and the expected alpha follows from elapsed time over fade length. The two differ at the
 * end: ImageFade drops a step that would leave 0 to 1, while FadeInFadeOutScren limits it to the
 * exact end value. AlphaRecorder adds a view from within a frame, where the order of the routines
 * matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "game/effects/FadeInFadeOutScren.h"
#include "game/effects/ImageFade.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// Reads an image's alpha inside the routine pass, between the writes of routines started
// before and after it.
class AlphaRecorder : public Component {
    SKY_COMPONENT(AlphaRecorder)
  public:
    Image* image = nullptr;
    std::vector<float> seen;
    // Waits before it reads, so the first sample falls in the frame after the start and 15 frames
    // give 15 samples. The loop has no end of its own.
    Routine record() {
        for (;;) {
            co_await nextFrame();
            seen.push_back(image->color.a);
        }
    }
};

SKY_DESCRIBE(AlphaRecorder) {}

class EffectsFades : public skytest::EngineFixture {
  protected:
    // A shown overlay whose own first fade to black has already run out (at 60 fps).
    ImageFade& settledOverlay() {
        auto& o = make("Blackout");
        image_ = &o.add<Image>();
        auto& f = o.add<ImageFade>();
        f.img = image_;
        // 70 frames at 60 fps are about 1.17 s, longer than the one-second fade that the first
        // showing starts, so that routine no longer writes.
        frames(70);
        return f;
    }
    FadeInFadeOutScren& screen(const char* name = "Screen") {
        auto& o = make(name);
        auto& img = o.add<Image>();
        auto& s = o.add<FadeInFadeOutScren>();
        s.ImageScreen = &img;
        return s;
    }
    float alpha() const { return image_->color.a; }
    // Set by settledOverlay, which must run before alpha() is used.
    Image* image_ = nullptr;
};

TEST_F(EffectsFades, ImageFadeShowsEachInRangeStepAndNeverTheOneThatLeavesTheRange) {
    struct Case {
        const char* name;
        void (ImageFade::*start)();
        // The step to 0.9 + 0.3 = 1.2 is out of range and is not written, so the image stays at
        // 0.9. Fading out, 0.1 - 0.3 is dropped the same way.
        std::vector<float> shown;  // after each 0.3 s frame
    } cases[] = {
        {"in", &ImageFade::FadeImageIN, {0.3f, 0.6f, 0.9f, 0.9f, 0.9f}},
        {"out", &ImageFade::FadeImageOut, {0.7f, 0.4f, 0.1f, 0.1f, 0.1f}},
    };
    auto& fade = settledOverlay();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        (fade.*c.start)();
        // The start value is written by the call itself, before a frame has run.
        EXPECT_FLOAT_EQ(alpha(), c.start == &ImageFade::FadeImageIN ? 0.0f : 1.0f);
        for (float want : c.shown) {
            frames(1, 0.3);
            EXPECT_NEAR(alpha(), want, 1e-5);
        }
        EXPECT_EQ(image_->color.r + image_->color.g + image_->color.b, 0.0f);
        image_->color.a = 0.5f;  // the routine has ended: nothing writes any more
        frames(3, 0.3);
        EXPECT_EQ(alpha(), 0.5f);
    }
}

TEST_F(EffectsFades, ImageFadeFirstShowingFadesToBlack) {
    auto& o = make("Blackout");
    // Hidden before the component is added, so that the first showing happens at the
    // setActive(true) below and not during set-up.
    o.setActive(false);
    auto& img = o.add<Image>();
    o.add<ImageFade>().img = &img;
    frames(5);
    EXPECT_EQ(img.color.a, 1.0f);  // untouched while hidden
    o.setActive(true);
    EXPECT_EQ(img.color, (Color{0, 0, 0, 0}));
    seconds(0.5);
    EXPECT_NEAR(img.color.a, 0.5f, 1e-3);
    seconds(1.0);
    // The last step kept can be up to one frame short of full, so anything from about 0.983 to 1
    // is accepted.
    EXPECT_GT(img.color.a, 1.0f - 1.0f / 60 - 1e-4f);
    EXPECT_LE(img.color.a, 1.0f);
}

TEST_F(EffectsFades, TwoImageFadesOnOneImageBothWriteEveryFrame) {
    auto& fade = settledOverlay();
    auto& rec = make("Recorder").add<AlphaRecorder>();
    rec.image = image_;
    fade.FadeImageIN();
    rec.startRoutine(rec.record());
    fade.FadeImageOut();  // starts later, so it writes last in every frame
    // 15 frames are 0.25 s, which puts the fade-in at 0.25 and the fade-out at 0.75.
    frames(15);
    ASSERT_EQ(rec.seen.size(), 15u);
    EXPECT_NEAR(rec.seen.back(), 0.25f, 1e-4);  // the fade-in's own value
    EXPECT_NEAR(alpha(), 0.75f, 1e-4);          // the fade-out's, shown
}

TEST_F(EffectsFades, FadesHoldWhileTimeScaleIsZero) {
    auto& fade = settledOverlay();
    auto& overlay = screen();  // its first showing clears the screen over 1.25 s
    fade.FadeImageIN();
    // After 0.25 s the image is near 0.25 and the screen near 1 - 0.25 / 1.25 = 0.8, so both fades
    // are under way when time stops.
    frames(15);
    float imageAlpha = alpha();
    float screenAlpha = overlay.ImageScreen->color.a;
    ASSERT_GT(imageAlpha, 0.2f);
    ASSERT_LT(screenAlpha, 0.9f);
    engine().clock().setTimeScale(0);
    seconds(3);
    // Compared exactly: with no game time passing, even a tiny write would be an error.
    EXPECT_EQ(alpha(), imageAlpha);
    EXPECT_EQ(overlay.ImageScreen->color.a, screenAlpha);
    EXPECT_TRUE(overlay.isInTransition);
    engine().clock().setTimeScale(1);
    seconds(0.2);
    EXPECT_GT(alpha(), imageAlpha);
    EXPECT_LT(overlay.ImageScreen->color.a, screenAlpha);
}

TEST_F(EffectsFades, OverlayFirstShowingClearsFromBlackOverOnePointTwoFiveSeconds) {
    screen("First");
    auto& s = screen("Second");
    EXPECT_EQ(FadeInFadeOutScren::Instance.get(), &s);  // the one created last
    EXPECT_TRUE(s.isInTransition);
    EXPECT_FALSE(s.isShowing);
    EXPECT_EQ(s.duration, 1.25f);
    EXPECT_EQ(s.transition, 1.0f);
    frames(1);
    // One frame of 1/60 s in a fade of 1.25 s is a step of 1/75.
    EXPECT_NEAR(s.ImageScreen->color.a, 1.0f - 1.0f / 75, 1e-5);
    // With the first frame this makes 45 frames: 0.75 / 1.25 = 0.6 of the fade is done and 0.4 is
    // left.
    frames(44);  // 0.75 s in all
    EXPECT_NEAR(s.ImageScreen->color.a, 0.4f, 1e-4);
    seconds(0.7);
    EXPECT_FALSE(s.isInTransition);
    EXPECT_EQ(s.ImageScreen->color, (Color{0, 0, 0, 0}));  // limited: exactly clear
}

TEST_F(EffectsFades, FadeInToOpaqueRestartsFromClearEvenWhenAlreadyOpaque) {
    auto& s = screen();
    s.FadeIn(true, 0.5f);
    seconds(1);
    ASSERT_EQ(s.ImageScreen->color.a, 1.0f);
    s.FadeIn(true, 2);
    // The transition goes back to 0 although the image is opaque, so the fade takes its full two
    // seconds again.
    EXPECT_EQ(s.transition, 0.0f);
    frames(1);
    EXPECT_NEAR(s.ImageScreen->color.a, 1.0f / 120, 1e-5);
    // Completes exactly one second with the frame already run, which is half of the two-second
    // fade.
    seconds(1 - 1.0 / 60);
    EXPECT_NEAR(s.ImageScreen->color.a, 0.5f, 1e-4);
    seconds(1.1);
    EXPECT_FALSE(s.isInTransition);
    EXPECT_EQ(s.ImageScreen->color.a, 1.0f);
}

TEST_F(EffectsFades, FadeInWithoutALengthLandsOnItsEndAtOnce) {
    struct Case {
        bool showing;
        float duration;
        float alpha;
    } cases[] = {{true, 0, 1}, {false, 0, 0}, {true, -2, 1}, {false, -0.5f, 0}};
    auto& s = screen();
    // Lets the 1.25 s first showing run out, so its routine cannot overwrite the values set below.
    seconds(2);
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.showing << " over " << c.duration);
        // Puts the image at the opposite end first, so a call that wrote nothing would be noticed.
        s.ImageScreen->color.a = 1 - c.alpha;
        s.FadeIn(c.showing, c.duration);
        EXPECT_EQ(s.ImageScreen->color.a, c.alpha);
        EXPECT_FALSE(s.isInTransition);
        frames(3);
        EXPECT_EQ(s.ImageScreen->color.a, c.alpha);
    }
    // All four lengths, zero and negative alike, are reported once each.
    EXPECT_EQ(log_.count("is not above 0"), 4u);
}

}  // namespace
