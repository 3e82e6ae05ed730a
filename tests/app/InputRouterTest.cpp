// Window input as a player makes it: clicks land on buttons by their rectangles, Escape is
// the back key, a controller's sticks and buttons reach the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/InputRouter.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

constexpr Vec2 kScreen{1280, 720};  // two thirds of the 1920x1080 layout

// `which` 0 stands for an ordinary mouse; SDL gives mouse events it makes from touches the id
// SDL_TOUCH_MOUSEID instead. The rest of the event stays zero.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// `repeat` stays 0, so the event is a first press; a test that wants a held key's repeat sets it
// afterwards.
SDL_Event key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

class PauseProbe : public Component {
    SKY_COMPONENT(PauseProbe)
  public:
    // Keeps every call in order, so a pause reported twice shows up as an extra entry.
    std::vector<bool> heard;
    void onApplicationPause(bool paused) override { heard.push_back(paused); }
};
SKY_DESCRIBE(PauseProbe) {}

class InputRouterTest : public skytest::EngineFixture {
  protected:
    // A full-window canvas with a button; returns the button. Layout units are 1920x1080.
    Button& button(Object& canvas, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, int* clicks) {
        Object& o = make(name, &canvas);
        auto& rt = o.add<RectTransform>();
        // With both anchors on the same point nothing stretches, and sizeDelta is the button's
        // full size in layout units.
        rt.anchorMin = rt.anchorMax = anchor;
        rt.sizeDelta = size;
        rt.setAnchoredPosition(pos);
        o.add<Image>();
        auto& b = o.add<Button>();
        // The listener keeps the pointer, not the count, so the counter must live for as long as
        // the button can be clicked.
        b.addListener([clicks] { ++*clicks; });
        // The label is a child lying over the button, so a click there has to find its way up to
        // the button.
        Object& label = make(name + "Label", &o);
        label.add<RectTransform>();
        label.add<Text>().text = name;
        return b;
    }
    Object& canvas(const std::string& name, int order) {
        Object& c = make(name);
        c.add<Canvas>().sortingOrder = order;
        return c;
    }
    // Press and release go in with no frame between or after them, so a counter can be checked as
    // soon as this returns.
    void click(int x, int y) {
        router.handle(mouse(SDL_MOUSEBUTTONDOWN, x, y), engine(), kScreen);
        router.handle(mouse(SDL_MOUSEBUTTONUP, x, y), engine(), kScreen);
    }

    // New for each test, so an adopted controller or a lost focus does not leak into the next one.
    app::InputRouter router;
};

TEST_F(InputRouterTest, AClickFiresTheButtonUnderItAndNothingElse) {
    int play = 0, quit = 0;
    Object& c = canvas("Canvas", 0);
    // 300x120 at the centre: 200x80 pixels around (640, 360) in a 1280x720 window.
    button(c, "Play", {0.5f, 0.5f}, {0, 0}, {300, 120}, &play);
    // Anchored to the top-right corner with its pivot at the centre, 100 units in.
    button(c, "Quit", {1, 1}, {-100, -100}, {120, 120}, &quit);
    // Play covers x 540 to 740 and y 320 to 400 in pixels, so 541 hits while 539 and 401 miss.
    // Quit's centre is 100 units in from the corner, 100 * 2/3 = 67 pixels. Window y counts down
    // and layout y counts up: the mirrored spot at the bottom right would fire Quit if the flip
    // were missing.
    struct Case {
        int x, y;
        int play, quit;
        const char* what;
    };
    const std::vector<Case> cases = {
        {640, 360, 1, 0, "centre of Play"},
        {541, 321, 1, 0, "just inside Play's top-left corner"},
        {739, 399, 1, 0, "just inside Play's bottom-right corner"},
        {539, 360, 0, 0, "just left of Play"},
        {640, 401, 0, 0, "just below Play"},
        {1280 - 67, 67, 0, 1, "centre of Quit at the top-right"},
        {1280 - 67, 720 - 67, 0, 0, "the mirrored spot at the bottom-right"},
        {640, 365, 1, 0, "on Play's label (the label belongs to the button)"},
    };
    for (const auto& k : cases) {
        // Cleared for each case, so an extra click on either button shows in the case that caused
        // it.
        play = quit = 0;
        click(k.x, k.y);
        EXPECT_EQ(play, k.play) << k.what;
        EXPECT_EQ(quit, k.quit) << k.what;
    }
}

// Two buttons share one rectangle on canvases of order 0 and 10. The counters are never cleared
// here, so each expected value is a running total, and one that stays the same means that the
// button did not fire.
TEST_F(InputRouterTest, HiddenOrNonInteractableButtonsDoNotFireButCoveredOnesStayCovered) {
    int under = 0, over = 0;
    Object& low = canvas("Menu", 0);
    Object& high = canvas("Dialog", 10);
    button(low, "Under", {0.5f, 0.5f}, {0, 0}, {300, 120}, &under);
    Button& top = button(high, "Over", {0.5f, 0.5f}, {0, 0}, {300, 120}, &over);

    click(640, 360);
    EXPECT_EQ(over, 1) << "the higher canvas is on top";
    EXPECT_EQ(under, 0);

    // Switching off `interactable` keeps the button in the way of the click; switching off its
    // object, further down, takes it out of the way.
    top.interactable = false;
    click(640, 360);
    EXPECT_EQ(over, 1) << "a greyed-out button does not fire";
    EXPECT_EQ(under, 0) << "and it still covers what is beneath it";

    top.object().setActive(false);
    click(640, 360);
    EXPECT_EQ(over, 1) << "a hidden button does not fire";
    EXPECT_EQ(under, 1) << "the button beneath is reachable once the other is hidden";

    // The button itself is made active and interactable again, so only its switched-off canvas can
    // keep it from firing.
    high.setActive(false);
    top.object().setActive(true);
    top.interactable = true;
    click(640, 360);
    EXPECT_EQ(over, 1) << "a button under a hidden canvas does not fire";
    EXPECT_EQ(under, 2);
}

TEST_F(InputRouterTest, AClickLandsWhereTheLayoutPutsTheButtonAtAnyWindowSize) {
    int hits = 0;
    Object& c = canvas("Canvas", 0);
    // Stretched along the bottom edge: anchors (0,0)-(1,0), 160 units high.
    Object& bar = make("Bar", &c);
    // The anchors span the full width and sizeDelta.x adds nothing to it; pivot y 0 on the bottom
    // edge makes the bar grow upwards. At 1920x1080 it covers y 920 to 1080, so 925 hits and 915
    // misses. At 800x600 the point 520 is 80 pixels above the bottom and must miss: the bar
    // shrinks with the window, or its 160 units would still reach there.
    auto& rt = bar.add<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.pivot = {0.5f, 0};
    rt.sizeDelta = {0, 160};
    bar.add<Image>();
    bar.add<Button>().addListener([&] { ++hits; });
    struct Case {
        Vec2 screen;
        Vec2 point;
        int hits;
    };
    const std::vector<Case> cases = {
        {{1920, 1080}, {5, 1075}, 1}, {{1920, 1080}, {1915, 925}, 1}, {{1920, 1080}, {960, 915}, 0},
        {{800, 600}, {790, 590}, 1},  {{800, 600}, {400, 520}, 0},    {{2560, 1080}, {2550, 930}, 1},
    };
    for (const auto& k : cases) {
        hits = 0;
        tapAt(engine(), k.screen, k.point);
        EXPECT_EQ(hits, k.hits) << k.screen.x << "x" << k.screen.y << " at " << k.point.x << "," << k.point.y;
    }
}

TEST_F(InputRouterTest, EscapeIsTheBackKeyForOneFrameAndKeysAreHeldByName) {
    router.handle(key(SDL_KEYDOWN, SDLK_ESCAPE), engine(), kScreen);
    router.handle(key(SDL_KEYDOWN, SDLK_UP), engine(), kScreen);
    router.handle(key(SDL_KEYDOWN, SDLK_a), engine(), kScreen);
    // One frame is run after each batch of events and before the checks: `pressed` and the back
    // key hold for that frame alone, while `held` lasts until the key is let go.
    frames(1);
    EXPECT_TRUE(engine().input().backPressed());
    EXPECT_TRUE(engine().input().held("up"));
    EXPECT_TRUE(engine().input().pressed("a"));
    router.handle(key(SDL_KEYUP, SDLK_ESCAPE), engine(), kScreen);
    frames(1);
    EXPECT_FALSE(engine().input().backPressed()) << "one press, one back";
    EXPECT_TRUE(engine().input().held("up"));
    EXPECT_FALSE(engine().input().pressed("a")) << "held, no longer new";
    router.handle(key(SDL_KEYUP, SDLK_UP), engine(), kScreen);
    frames(1);
    EXPECT_FALSE(engine().input().held("up"));
    EXPECT_TRUE(engine().input().released("up"));

    // A key held down repeats in the window's events; the back key still fires once.
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_ESCAPE);
    // Escape was released above, so the router cannot tell from a key still being held that this
    // is no new press; the repeat flag alone says so.
    repeat.key.repeat = 1;
    router.handle(repeat, engine(), kScreen);
    frames(1);
    EXPECT_FALSE(engine().input().backPressed());
}

TEST_F(InputRouterTest, AControllerReachesTheGameOnlyWhileItIsThePluggedInOne) {
    // `which` is the controller's id. The events made here carry 7, the one adopted below, or 8, a
    // stranger.
    auto axis = [](int which, Uint8 a, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = which;
        e.caxis.axis = a;
        e.caxis.value = v;
        return e;
    };
    auto btn = [](int which, Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = which;
        e.cbutton.button = b;
        return e;
    };
    Input& in = engine().input();
    router.handle(axis(7, SDL_CONTROLLER_AXIS_LEFTX, 32767), engine(), kScreen);
    EXPECT_EQ(in.gamepadAxis(GamepadAxis::LeftX), 0) << "no controller adopted yet";

    router.adoptController(7, engine());
    EXPECT_TRUE(in.gamepadConnected());
    struct AxisCase {
        Uint8 axis;
        Sint16 value;
        GamepadAxis reads;
        float expect;
    };
    // Full deflection is 32767, so 16384 reads 0.5 and 8192 reads 0.25. The 2000 would be about
    // 0.06 but falls in the dead zone and reads 0. Beyond the dead zone the value is not
    // stretched: if it were, 16384 would come out noticeably below 0.5.
    const std::vector<AxisCase> axes = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, GamepadAxis::LeftX, 1.0f},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, GamepadAxis::LeftX, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, 16384, GamepadAxis::LeftY, 0.5f},
        {SDL_CONTROLLER_AXIS_LEFTY, 2000, GamepadAxis::LeftY, 0.0f},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_RIGHTX, -16384, GamepadAxis::RightX, -0.5f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, GamepadAxis::TriggerRight, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 8192, GamepadAxis::TriggerLeft, 0.25f},
    };
    for (const auto& a : axes) {
        router.handle(axis(7, a.axis, a.value), engine(), kScreen);
        EXPECT_NEAR(in.gamepadAxis(a.reads), a.expect, 0.01f) << int(a.axis) << " = " << a.value;
    }
    // Another controller's events do not steer.
    router.handle(axis(8, SDL_CONTROLLER_AXIS_LEFTX, 32767), engine(), kScreen);
    // The stick was last left at full left, so it is centred first; after that only the stranger's
    // event could move it off 0.
    router.handle(axis(7, SDL_CONTROLLER_AXIS_LEFTX, 0), engine(), kScreen);
    router.handle(axis(8, SDL_CONTROLLER_AXIS_LEFTX, 32767), engine(), kScreen);
    EXPECT_EQ(in.gamepadAxis(GamepadAxis::LeftX), 0);

    // A is never released in this test. It stays held through the B press, where only its
    // `pressed` ends, and up to the unplugging, which has to let it go.
    router.handle(btn(7, SDL_CONTROLLER_BUTTON_A, true), engine(), kScreen);
    frames(1);
    EXPECT_TRUE(in.gamepadHeld(GamepadButton::A));
    EXPECT_TRUE(in.gamepadPressed(GamepadButton::A));
    EXPECT_FALSE(in.backPressed());
    router.handle(btn(7, SDL_CONTROLLER_BUTTON_B, true), engine(), kScreen);
    frames(1);
    EXPECT_TRUE(in.backPressed()) << "B is the back key on a controller";
    EXPECT_FALSE(in.gamepadPressed(GamepadButton::A)) << "A is still held but not new";

    // Unplugged: everything it held lets go.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 7;
    // No frame is run before the checks, so the release must take effect at once. The right
    // trigger was left at full by the table above, which makes its 0 below a real change.
    router.handle(removed, engine(), kScreen);
    EXPECT_FALSE(in.gamepadConnected());
    EXPECT_FALSE(in.gamepadHeld(GamepadButton::A));
    EXPECT_EQ(in.gamepadAxis(GamepadAxis::TriggerRight), 0);
}

TEST_F(InputRouterTest, LosingFocusPausesTheApplicationOnceAndComingBackResumesIt) {
    auto& probe = make("Level").add<PauseProbe>();
    std::vector<bool> heard;
    // Two listeners are watched: this callback and the component in the scene. Both must hear the
    // same two changes.
    router.onPause = [&](bool p) { heard.push_back(p); };
    auto focus = [](Uint8 ev) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        return e;
    };
    // Each focus event is sent twice, and only the change counts: the second loss and the second
    // gain must not be passed on.
    router.handle(focus(SDL_WINDOWEVENT_FOCUS_LOST), engine(), kScreen);
    router.handle(focus(SDL_WINDOWEVENT_FOCUS_LOST), engine(), kScreen);
    router.handle(focus(SDL_WINDOWEVENT_FOCUS_GAINED), engine(), kScreen);
    router.handle(focus(SDL_WINDOWEVENT_FOCUS_GAINED), engine(), kScreen);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe.heard, (std::vector<bool>{true, false})) << "components hear the pause and the return";
}

}  // namespace
