#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/tween/TweenSystem.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// Owns completion steps, and runs one action inside its next per-frame hook.
class TweenProbe : public Component {
    SKY_COMPONENT(TweenProbe)
  public:
    std::function<void()> onNextUpdate;
    void onUpdate() override {
        if (auto fn = std::exchange(onNextUpdate, nullptr)) fn();
    }
};

SKY_DESCRIBE(TweenProbe) {}

// b + (b - a) * 2^(-10u) * sin((u - p/4) * 2pi / p), p = 0.3, worked in double.
double elasticOut(double a, double b, double u) {
    const double p = 0.3, pi = 3.14159265358979323846;
    return b + (b - a) * std::pow(2.0, -10.0 * u) * std::sin((u - p / 4) * 2 * pi / p);
}

TEST(TweenEasing, ElasticOutHitsItsEndsExactlyAndFollowsTheCurveBetween) {
    struct Case {
        float a, b;
    } cases[] = {{0, 1}, {1, 3.5f}, {2, -4}, {-7.25f, 0.5f}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
        EXPECT_EQ(easeValue(Ease::ElasticOut, c.a, c.b, 0), c.a);
        EXPECT_EQ(easeValue(Ease::ElasticOut, c.a, c.b, 1), c.b);
        for (float u : {0.05f, 0.3f, 0.5f, 0.9f})
            EXPECT_NEAR(easeValue(Ease::ElasticOut, c.a, c.b, u), elasticOut(c.a, c.b, u),
                        1e-5 * (1 + std::abs(c.b - c.a)))
                << "u = " << u;
    }
}

class TweenTest : public skytest::EngineFixture {
  protected:
    TweenSystem& tweens() { return engine().tweens(); }
    TweenProbe& owner() {
        if (!owner_) owner_ = &make("Owner").add<TweenProbe>();
        return *owner_;
    }
    TweenProbe* owner_ = nullptr;
    int completions = 0;
    std::function<void()> count() {
        return [this] { ++completions; };
    }
};

TEST_F(TweenTest, ElasticScaleTweenFollowsTheCurveAndLandsOnTheEnd) {
    auto& o = make("Box");
    o.transform().localScale = {1, 1, 1};
    tweens().scale(o, {3, 3, 3}, 1.0f).ease(Ease::ElasticOut).onComplete(count(), &owner());
    frames(30);  // half way
    EXPECT_NEAR(o.transform().localScale.x, elasticOut(1, 3, 0.5), 1e-4);
    frames(40);
    EXPECT_EQ(o.transform().localScale, (Vec3{3, 3, 3}));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, NoEaseGivenIsLinear) {
    auto& o = make("Box");
    tweens().moveLocal(o, {8, -4, 2}, 1.0f);
    frames(15);
    Vec3 p = o.transform().localPosition;
    EXPECT_NEAR(p.x, 2, 1e-4);
    EXPECT_NEAR(p.y, -1, 1e-4);
    EXPECT_NEAR(p.z, 0.5, 1e-4);
}

TEST_F(TweenTest, TweenEndsOnTheFrameItsDelayAndDurationAreReachedNotAFrameLate) {
    // Sums of 1/60 s steps fall short of some lengths by a hair; that must not cost a frame.
    struct Case {
        float duration, delay;
    } cases[] = {{0.2f, 0}, {0.5f, 0}, {0.6f, 0}, {1.0f, 0}, {1.25f, 0}, {0.5f, 1.0f}, {1.0f, 2.0f}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << ", delay " << c.delay);
        auto& o = make("Box");
        completions = 0;
        int id =
            tweens().scale(o, {2, 2, 2}, c.duration).delay(c.delay).realTime().onComplete(count(), &owner());
        frames(int(std::lround((c.delay + c.duration) * 60)));
        EXPECT_EQ(o.transform().localScale, (Vec3{2, 2, 2}));
        EXPECT_EQ(completions, 1);
        tweens().cancel(id);
    }
}

TEST_F(TweenTest, ZeroOrNegativeDurationJumpsAtOnceAndCompletesOnTheNextFrame) {
    for (float d : {0.0f, -1.0f}) {
        SCOPED_TRACE(testing::Message() << "duration " << d);
        auto& o = make("Box");
        completions = 0;
        bool madeInFrame = false;
        // Made inside a frame, before that frame's tweens advance.
        owner().onNextUpdate = [&, d] {
            tweens().scale(o, {4, 5, 6}, d).onComplete(count(), &owner());
            tweens().moveLocal(o, {1, 2, 3}, d);
            madeInFrame = true;
            EXPECT_EQ(o.transform().localScale, (Vec3{4, 5, 6}));
            EXPECT_EQ(o.transform().localPosition, (Vec3{1, 2, 3}));
        };
        frames(1);
        ASSERT_TRUE(madeInFrame);
        EXPECT_EQ(completions, 0) << "completed in the frame it was made";
        frames(1);
        EXPECT_EQ(completions, 1);
        frames(3);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZeroWhileGameTimeOnesHold) {
    auto& real = make("Real");
    auto& game = make("Game");
    int realDone = 0, gameDone = 0;
    engine().clock().setTimeScale(0);
    tweens().scale(real, {2, 2, 2}, 0.5f).realTime().onComplete([&] { ++realDone; }, &owner());
    tweens().scale(game, {2, 2, 2}, 0.5f).onComplete([&] { ++gameDone; }, &owner());
    tweens().moveLocal(game, {5, 0, 0}, 0.1f).delay(0.1f);
    seconds(1);
    EXPECT_EQ(realDone, 1);
    EXPECT_EQ(real.transform().localScale, (Vec3{2, 2, 2}));
    EXPECT_EQ(gameDone, 0);
    EXPECT_EQ(game.transform().localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(game.transform().localPosition, (Vec3{0, 0, 0}));
    engine().clock().setTimeScale(1);
    seconds(0.5);
    EXPECT_EQ(gameDone, 1);
    EXPECT_EQ(game.transform().localPosition, (Vec3{5, 0, 0}));
}

TEST_F(TweenTest, CancelByIdStopsWhereItIsAndRunsNoCompletion) {
    auto& o = make("Box");
    int id = tweens().moveLocal(o, {10, 0, 0}, 1.0f).onComplete(count(), &owner());
    frames(30);
    tweens().cancel(id);
    float x = o.transform().localPosition.x;
    EXPECT_FALSE(tweens().running(id));
    frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(o.transform().localPosition.x, x);
    tweens().cancel(id);  // a stale id is harmless
}

TEST_F(TweenTest, TweenOnARemovedObjectEndsQuietly) {
    struct Case {
        const char* name;
        float duration;
        float delay;
    } cases[] = {{"moving", 1.0f, 0}, {"delayed", 1.0f, 0.5f}, {"instant", 0, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        auto& o = make("Coin");
        completions = 0;
        int id = tweens().scale(o, {2, 2, 2}, c.duration).delay(c.delay).onComplete(count(), &owner());
        frames(5);
        engine().remove(o);  // gone at the end of the next frame, mid-tween
        frames(120);
        EXPECT_EQ(completions, c.duration > 0 ? 0 : 1) << "instant tweens completed before the removal";
        EXPECT_FALSE(tweens().running(id));
    }
    EXPECT_FALSE(log_.contains("error"));
}

TEST_F(TweenTest, RemovedCompletionOwnerDropsTheStep) {
    auto& o = make("Box");
    auto& other = make("Other").add<TweenProbe>();
    tweens().scale(o, {2, 2, 2}, 0.5f).onComplete(count(), &other);
    engine().remove(other.object());
    frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(o.transform().localScale, (Vec3{2, 2, 2}));  // the tween itself ran on
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    auto& o = make("Box");
    tweens().moveLocal(o, {10, 0, 0}, 1.0f).delay(0.5f);
    frames(15);
    o.transform().localPosition = {4, 0, 0};  // moved by someone else during the delay
    frames(14);
    EXPECT_EQ(o.transform().localPosition.x, 4);  // the delay is not over: untouched
    frames(1 + 30);                               // delay over, then half the move
    EXPECT_NEAR(o.transform().localPosition.x, 7, 1e-3);
}

TEST_F(TweenTest, DelayedInstantTweenWaitsForItsDelay) {
    auto& o = make("Box");
    tweens().scale(o, {3, 3, 3}, 0).delay(0.5f).onComplete(count(), &owner());
    EXPECT_EQ(o.transform().localScale, (Vec3{1, 1, 1}));
    frames(29);
    EXPECT_EQ(o.transform().localScale, (Vec3{1, 1, 1}));
    frames(2);
    EXPECT_EQ(o.transform().localScale, (Vec3{3, 3, 3}));
    frames(1);
    EXPECT_EQ(completions, 1);
}

// A delay given to a zero-length punch that has already taken its end waits with the start
// scale back in place; the position is not the punch's to touch.
TEST_F(TweenTest, DelayingAPunchThatReachedItsEndPutsBackItsScaleNotThePosition) {
    auto& o = make("Box");
    o.transform().localPosition = {5, 6, 7};
    o.transform().localScale = {2, 2, 2};
    auto punch = tweens().punchScale(o, {1, 1, 1}, 0);
    frames(1);  // its first tick reaches the end
    punch.delay(0.5f);
    EXPECT_EQ(o.transform().localPosition, (Vec3{5, 6, 7}));
    EXPECT_EQ(o.transform().localScale, (Vec3{2, 2, 2}));
}

}  // namespace

namespace {

// Restarted from its own completion, as a looping pulse does: each cycle starts the frame
// after the last ended, the cycles keep their order among other tweens, and an id kept
// from an ended cycle no longer reaches the new one.
TEST_F(TweenTest, ATweenRestartedFromItsCompletionLoopsInPlace) {
    auto& a = make("A");
    auto& b = make("B");
    std::vector<std::string> ends;
    std::vector<int> ids;
    std::function<void(Object&, const std::string&)> cycle = [&](Object& o, const std::string& name) {
        o.transform().localScale = {1, 1, 1};
        ids.push_back(tweens().scale(o, {2, 2, 2}, 0.5f).delay(1.0f / 60).onComplete([&, name, target = &o] {
            ends.push_back(name);
            cycle(*target, name);
        }));
    };
    cycle(a, "a");
    cycle(b, "b");
    frames(31 * 3);  // three cycles of 30 frames and a frame's wait
    EXPECT_EQ(ends, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
    EXPECT_EQ(tweens().count(), 2u);
    EXPECT_FALSE(tweens().running(ids.front()));
    tweens().cancel(ids.front());  // an ended cycle's id: the running one goes on
    frames(31);
    EXPECT_EQ(ends.size(), 8u);
}

// A tween made by a completion starts counting on the next frame, whether it lands in the
// finished tween's slot, a free slot the tick has still to reach, one it has passed, or a
// new one: a delayed call of 0 s made on frame F runs on F + 2 in every case.
TEST_F(TweenTest, ATweenMadeByACompletionWaitsForTheNextFrameWhereverItLands) {
    enum class Slot { Own, LaterFree, EarlierFree, New };
    struct Case {
        const char* name;
        Slot slot;
    } cases[] = {{"its own", Slot::Own},
                 {"a later free one", Slot::LaterFree},
                 {"an earlier free one", Slot::EarlierFree},
                 {"a new one", Slot::New}};
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        start({});  // an empty tween list, so the slots are known
        owner_ = nullptr;
        auto& box = make("Box");
        auto& filler = make("Filler");
        uint64_t endedOn = 0, ranOn = 0;
        auto clock = [this] { return engine().clock().frameCount(); };
        auto makeNext = [&, c] {
            endedOn = clock();
            // The finished tween's slot is on top of the free ones: a filler takes it first.
            if (c.slot != Slot::Own) tweens().moveLocal(filler, {1, 0, 0}, 5.0f);
            tweens().delayedCall(owner(), 0, [&] { ranOn = clock(); });
        };
        int gone = 0;
        if (c.slot == Slot::EarlierFree) gone = tweens().moveLocal(filler, {1, 0, 0}, 5.0f);
        tweens().scale(box, {2, 2, 2}, 0.1f).onComplete(makeNext, &owner());
        if (c.slot == Slot::LaterFree) gone = tweens().moveLocal(filler, {1, 0, 0}, 5.0f);
        tweens().cancel(gone);
        frames(12);
        ASSERT_EQ(endedOn, 6u);
        EXPECT_EQ(ranOn, endedOn + 2);
    }
}

// Which frame a tween ends on (its completion runs), counted from the frame it was made in,
// for tweens made between frames and inside one, before the tweens advance.
TEST_F(TweenTest, InstantDelayedAndZeroLengthTweensEndOnTheirFrame) {
    enum class Make { Instant, Short, Call, Punch };
    struct Case {
        const char* name;
        Make make;
        float delay;
        int between, inside;  // frames from the one it was made in to its completion
    } cases[] = {{"instant", Make::Instant, 0, 1, 1},
                 {"instant, delayed", Make::Instant, 0.1f, 7, 7},
                 {"short", Make::Short, 0, 6, 6},
                 {"short, delayed", Make::Short, 0.05f, 9, 9},
                 {"call now", Make::Call, 0, 2, 1},
                 {"call later", Make::Call, 0.1f, 7, 7},
                 {"zero-length punch", Make::Punch, 0, 2, 1},
                 {"zero-length punch, delayed", Make::Punch, 0.1f, 7, 7}};
    for (const auto& c : cases) {
        for (bool inside : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (inside ? ", made inside a frame" : ", made between frames"));
            auto& o = make("Box");
            uint64_t madeOn = 0, endedOn = 0;
            auto begin = [&] {
                madeOn = engine().clock().frameCount();
                auto b = c.make == Make::Instant ? tweens().scale(o, {3, 3, 3}, 0)
                         : c.make == Make::Short ? tweens().moveLocal(o, {3, 0, 0}, 0.1f)
                         : c.make == Make::Call  ? tweens().delayedCall(owner(), c.delay, [] {})
                                                 : tweens().punchScale(o, {1, 1, 1}, 0);
                if (c.make != Make::Call) b.delay(c.delay);
                b.onComplete([&] { endedOn = engine().clock().frameCount(); }, &owner());
            };
            if (inside)
                owner().onNextUpdate = begin;
            else
                begin();
            frames(20);
            EXPECT_EQ(int(endedOn - madeOn), inside ? c.inside : c.between);
            engine().remove(o);
            frames(1);
        }
    }
}

// A completion step keeps a small capture inside the tween and a large one on the heap;
// an empty function is no step.
TEST(TweenStepTest, RunsWhatItHoldsWhateverItsSize) {
    int calls = 0;
    std::array<int, 64> big{};
    big[63] = 5;
    TweenStep small([&] { ++calls; });
    TweenStep large([&, big] { calls += big[63]; });
    TweenStep none{std::function<void()>{}};
    EXPECT_FALSE(bool(none));
    TweenStep moved(std::move(large));
    EXPECT_FALSE(bool(large));  // NOLINT: read after the move on purpose
    small();
    moved();
    EXPECT_EQ(calls, 6);
}

}  // namespace
