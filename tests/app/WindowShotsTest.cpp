// The window as a person sees it: a journey taps its way through every screen and takes
// screenshots; each picture is checked for what should be on it. Needs a display
// (scripts/test.sh starts its own Xvfb); without one the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/ImageDecode.h"
#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace {

struct Px {
    int r, g, b;
    int diff(const Px& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Px at(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

struct Rect {
    int x, y, w, h;
    int overlap(const Rect& o) const {
        int ox = std::min(x + w, o.x + o.w) - std::max(x, o.x);
        int oy = std::min(y + h, o.y + o.h) - std::max(y, o.y);
        return ox > 0 && oy > 0 ? ox * oy : 0;
    }
};

// One "uicheck": what was on screen then.
struct UiItem {
    std::string kind;  // button, pad, label
    Rect rect{}, glyphs{};
    bool top = false;
    std::string path;
};
struct UiSnapshot {
    int w = 0, h = 0;
    std::vector<UiItem> items;
};
// A finger held on a driving pad ("touch"), and the controls read while it was down.
struct Hold {
    std::string pad;
    std::map<std::string, float> controls;
};

Picture load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sky::ImageLimits limits;
    limits.maxInputBytes = 64 * 1024 * 1024;
    limits.maxDimension = 8192;
    auto img = sky::decodeImage(bytes, limits);
    Picture p;
    if (img) {
        p.w = img->width;
        p.h = img->height;
        p.rgba = std::move(img->rgba);
    }
    return p;
}

// Distinct colours (to 4 bits a channel) over a grid of samples: a blank or flat picture
// has a handful.
int colourVariety(const Picture& p, Rect r) {
    std::map<int, int> seen;
    for (int y = r.y; y < r.y + r.h; y += 3)
        for (int x = r.x; x < r.x + r.w; x += 3) {
            Px c = p.at(x, y);
            seen[(c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4)]++;
        }
    return int(seen.size());
}

Px median(const Picture& p, Rect r) {
    std::vector<int> rs, gs, bs;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            Px c = p.at(x, y);
            rs.push_back(c.r), gs.push_back(c.g), bs.push_back(c.b);
        }
    auto mid = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return {mid(rs), mid(gs), mid(bs)};
}

// Share of a rect's pixels far from the rect's own median: glyph strokes of a label.
double strokeShare(const Picture& p, Rect r) {
    Px m = median(p, r);
    int far = 0, all = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x, ++all)
            if (p.at(x, y).diff(m) > 120) ++far;
    return all ? double(far) / all : 0;
}

// Share of pixels where two pictures of the same size agree.
double sameShare(const Picture& a, const Picture& b, Rect r) {
    int same = 0, all = 0;
    for (int y = r.y; y < r.y + r.h; y += 2)
        for (int x = r.x; x < r.x + r.w; x += 2, ++all)
            if (a.at(x, y).diff(b.at(x, y)) < 12) ++same;
    return all ? double(same) / all : 0;
}

struct ShotRun {
    int status = -1;
    std::string out;
    std::map<std::string, Rect> rects;
    std::vector<UiSnapshot> ui;
    std::vector<Hold> holds;
};

void parseUi(ShotRun& r) {
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream w(line);
        std::string word, kind;
        if (!(w >> word)) continue;
        if (word == "touch") {
            r.holds.push_back({});
        } else if (word.rfind("DrivingButtons.", 0) == 0 && !r.holds.empty()) {
            std::string eq;
            float v = 0;
            if (w >> eq >> v) r.holds.back().controls[word.substr(15)] = v;
        } else if (word == "ui" && w >> kind) {
            if (kind == "window") {
                r.ui.push_back({});
                w >> r.ui.back().w >> r.ui.back().h;
                continue;
            }
            if (r.ui.empty()) continue;
            UiItem it;
            it.kind = kind;
            Rect& a = it.rect;
            w >> a.x >> a.y >> a.w >> a.h;
            if (kind == "label") {
                Rect& g = it.glyphs;
                w >> g.x >> g.y >> g.w >> g.h;
            } else {
                std::string top;
                w >> top;
                it.top = top == "top";
            }
            std::getline(w >> std::ws, it.path);
            r.ui.back().items.push_back(it);
        }
    }
}

ShotRun play(const std::filesystem::path& journey, const std::filesystem::path& dir,
             const std::string& extra = "") {
    // The system's GL driver and D-Bus client keep allocations past exit that the leak
    // checker of a sanitizer build reports; the game's own code is leak-checked by every
    // headless run, so the windowed one leaves that check out.
    ShotRun r;
    auto run = skytest::runGame("--data-dir " + (dir / "data").string() + " --screenshot-dir " +
                                    (dir / "shots").string() + " " + extra + " --script " + journey.string(),
                                "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\"");
    r.status = run.status;
    r.out = std::move(run.out);
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream w(line);
        std::string word, d;
        Rect rc{};
        if (w >> word && word == "rect" && w >> d >> rc.x >> rc.y >> rc.w >> rc.h) r.rects[d] = rc;
    }
    parseUi(r);
    // The touch lines name no pad: the journey touches them in this order.
    static const char* const pads[] = {"Left", "Right", "Brake", "Throttle"};
    for (size_t k = 0; k < r.holds.size() && k < 4; ++k) r.holds[k].pad = pads[k];
    return r;
}

// The window shapes the game supports; the level journey is played at each.
struct Shape {
    int w, h;
    std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
const std::vector<Shape> kShapes = {{1280, 720}, {1920, 1080}, {800, 600}, {2340, 1080}};

class WindowShotsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        dir_ = new skytest::TempDir;
        // The level at every window shape plays beside the screens run, each in its own
        // window and folder, as a phone (touch pads shown, ads as the journey closes them);
        // long stretches of game time pass in fewer, longer frames.
        shapes_ = new std::vector<ShotRun>(kShapes.size());
        std::vector<std::thread> runs;
        for (size_t k = 0; k < kShapes.size(); ++k)
            runs.emplace_back([k] {
                auto folder = dir_->path() / kShapes[k].name();
                (*shapes_)[k] =
                    play(std::filesystem::path(SKY_TEST_DIR) / "window" / "level_shapes.journey", folder,
                         "--platform android --window-size " + kShapes[k].name() + " --frame-dt 0.05");
            });
        run_ = new ShotRun(
            // As a phone, so the pictures include an ad over the menu.
            play(std::filesystem::path(SKY_TEST_DIR) / "window" / "screens.journey", dir_->path(),
                 "--platform android"));
        for (auto& t : runs) t.join();
    }
    static void TearDownTestSuite() {
        delete run_;
        delete shapes_;
        delete dir_;
        run_ = nullptr;
        shapes_ = nullptr;
        dir_ = nullptr;
    }
    // The level journey's run at shape k, or null (with a failure) when it did not finish.
    const ShotRun* shape(size_t k) {
        const ShotRun& r = (*shapes_)[k];
        EXPECT_EQ(r.status, 0) << kShapes[k].name() << ":\n" << r.out;
        return r.status == 0 ? &r : nullptr;
    }
    Picture shapeShot(size_t k, const std::string& name) {
        Picture p = load(dir_->path() / kShapes[k].name() / "shots" / (name + ".png"));
        EXPECT_GT(p.w, 0) << kShapes[k].name() << ": " << name << ".png was not written";
        return p;
    }
    void SetUp() override {
        if (!run_) GTEST_SKIP() << "no display (scripts/test.sh runs these under its own Xvfb)";
        ASSERT_EQ(run_->status, 0) << run_->out;
    }
    Picture shot(const std::string& name) {
        Picture p = load(dir_->path() / "shots" / (name + ".png"));
        EXPECT_GT(p.w, 0) << name << ".png was not written";
        return p;
    }
    Rect rect(const std::string& d) {
        auto it = run_->rects.find(d);
        EXPECT_NE(it, run_->rects.end()) << "no rect printed for " << d;
        return it == run_->rects.end() ? Rect{0, 0, 1, 1} : it->second;
    }

    static skytest::TempDir* dir_;
    static ShotRun* run_;
    static std::vector<ShotRun>* shapes_;
};
skytest::TempDir* WindowShotsTest::dir_ = nullptr;
ShotRun* WindowShotsTest::run_ = nullptr;
std::vector<ShotRun>* WindowShotsTest::shapes_ = nullptr;

TEST_F(WindowShotsTest, EveryScreenIsDrawnAndNoneIsBlank) {
    const std::vector<std::string> names = {
        "start",        "main_menu_first_visit", "main_menu",          "ad_over_menu", "main_menu_modes",
        "garage",       "level_selection",       "level_dialog",       "level_ground", "level_cut_scene",
        "level_flight", "level_pause",           "level_pause_dialog", "pause",        "pause_menu",
        "game_over",    "game_over_menu"};
    for (const auto& n : names) {
        Picture p = shot(n);
        if (!p.w) continue;
        EXPECT_EQ(p.w, 1280) << n;
        EXPECT_EQ(p.h, 720) << n;
        EXPECT_GE(colourVariety(p, {0, 0, p.w, p.h}), 8) << n << " looks blank";
    }
}

TEST_F(WindowShotsTest, PanelsSitWhereTheirRectsPutThem) {
    struct Case {
        const char* shot;
        const char* panel;
        bool overWorld;  // a see-through dialog over the level: compared with the world alone
    };
    const std::vector<Case> cases = {
        {"main_menu_first_visit", "path:Dialogs/PrivacyPolicy/Box", false},
        {"level_dialog", "path:Canvas/InstructionPanel", true},
        {"level_pause_dialog", "path:Canvas/LevelPausePanel", true},
    };
    for (const auto& c : cases) {
        Picture p = shot(c.shot);
        Rect r = rect(c.panel);
        if (!p.w) continue;
        const int k = 6;
        // Thin strips just inside and just outside each edge of the rect.
        Rect in[4] = {{r.x + k, r.y + 2, r.w - 2 * k, 3},
                      {r.x + k, r.y + r.h - 5, r.w - 2 * k, 3},
                      {r.x + 2, r.y + k, 3, r.h - 2 * k},
                      {r.x + r.w - 5, r.y + k, 3, r.h - 2 * k}};
        Rect out[4] = {{r.x + k, r.y - 6, r.w - 2 * k, 3},
                       {r.x + k, r.y + r.h + 3, r.w - 2 * k, 3},
                       {r.x - 6, r.y + k, 3, r.h - 2 * k},
                       {r.x + r.w + 3, r.y + k, 3, r.h - 2 * k}};
        if (c.overWorld) {
            Picture world = load(dir_->path() / "shots" / (std::string(c.shot) + ".world.png"));
            ASSERT_GT(world.w, 0) << c.shot;
            // Inside the rect the panel changes the world; outside it the world is untouched.
            for (int i = 0; i < 4; ++i) {
                EXPECT_LT(sameShare(p, world, in[i]), 0.2) << c.shot << ": edge " << i << " of " << c.panel;
                EXPECT_GT(sameShare(p, world, out[i]), 0.8)
                    << c.shot << ": outside edge " << i << " of " << c.panel;
            }
            continue;
        }
        // An opaque panel: its four edges share one colour that differs from what is around.
        Px inC[4], outC[4];
        for (int i = 0; i < 4; ++i) inC[i] = median(p, in[i]), outC[i] = median(p, out[i]);
        for (int i = 1; i < 4; ++i)
            EXPECT_LT(inC[i].diff(inC[0]), 30) << c.shot << ": edge " << i << " of " << c.panel;
        int apart = 0;
        for (int i = 0; i < 4; ++i)
            if (inC[i].diff(outC[i]) > 20) ++apart;
        EXPECT_GE(apart, 3) << c.shot << ": " << c.panel << " does not stand out from what is around it";
    }
}

TEST_F(WindowShotsTest, ButtonLabelsAreDrawnInsideTheirButtons) {
    struct Case {
        const char* shot;
        const char* button;
    };
    const std::vector<Case> cases = {
        {"main_menu", "path:Canvas/MainPanel/Next"},
        {"main_menu_modes", "path:Canvas/ModePanel/CareerMode"},
    };
    for (const auto& c : cases) {
        Picture p = shot(c.shot);
        Rect r = rect(c.button);
        if (!p.w) continue;
        double s = strokeShare(p, {r.x + 4, r.y + 4, r.w - 8, r.h - 8});
        EXPECT_GT(s, 0.02) << c.shot << ": no label in " << c.button;
        EXPECT_LT(s, 0.6) << c.shot << ": " << c.button << " is not one colour with a label on it";
    }
}

TEST_F(WindowShotsTest, TheWorldIsDrawnBehindTheLevelsCanvases) {
    for (const char* n :
         {"level_ground", "level_cut_scene", "level_flight", "level_dialog", "level_pause_dialog"}) {
        Picture full = shot(n);
        Picture world = load(dir_->path() / "shots" / (std::string(n) + ".world.png"));
        ASSERT_GT(world.w, 0) << n;
        if (!full.w) continue;
        Rect all{0, 0, world.w, world.h};
        EXPECT_GE(colourVariety(world, all), 12) << n << ": the world alone is flat";
        // Sky above, something else below: the ground, the base or the course.
        EXPECT_GT(median(world, {0, 0, world.w, world.h / 6})
                      .diff(median(world, {0, world.h * 5 / 6, world.w, world.h / 6})),
                  20)
            << n << ": the top and the bottom of the world look alike";
        EXPECT_GT(sameShare(full, world, all), 0.25) << n << ": the canvases hide the world";
    }
    // Where the dialog is, the dialog is seen, not the world.
    Picture full = shot("level_dialog");
    Picture world = load(dir_->path() / "shots" / "level_dialog.world.png");
    Rect r = rect("path:Canvas/InstructionPanel");
    if (full.w && world.w) {
        EXPECT_LT(sameShare(full, world, r), 0.3);
    }
}

TEST_F(WindowShotsTest, AtEveryShapeTheFullScreenPanelsCoverTheWindow) {
    const char* const panels[] = {"path:Dialogs/LoadingPanel", "path:Canvas/TutorialMessage",
                                  "path:FadeCanvas/BlackScreen", "path:Canvas/LoadingPanel"};
    for (size_t k = 0; k < kShapes.size(); ++k) {
        const ShotRun* r = shape(k);
        if (!r) continue;
        const Shape& s = kShapes[k];
        for (const char* p : panels) {
            auto it = r->rects.find(p);
            if (it == r->rects.end()) {
                ADD_FAILURE() << s.name() << ": no rect printed for " << p;
                continue;
            }
            const Rect& a = it->second;
            EXPECT_TRUE(a.x <= 0 && a.y <= 0 && a.x + a.w >= s.w && a.y + a.h >= s.h)
                << s.name() << ": " << p << " covers " << a.x << "," << a.y << " " << a.w << "x" << a.h;
        }
        // In the cut scene's fade every part of the world is darkened alike, to the corners.
        Picture fade = shapeShot(k, "level_fade");
        Picture world = load(dir_->path() / s.name() / "shots" / "level_fade.world.png");
        if (!fade.w || !world.w) continue;
        EXPECT_EQ(fade.w, s.w);
        EXPECT_EQ(fade.h, s.h);
        int m = std::max(8, s.h / 20);
        auto darkened = [&](Rect r) {
            Px f = median(fade, r), w = median(world, r);
            return double(f.r + f.g + f.b + 1) / double(w.r + w.g + w.b + 1);
        };
        double centre = darkened({s.w / 2 - m, s.h / 2 - m, 2 * m, 2 * m});
        EXPECT_LT(centre, 0.5) << s.name() << ": the fade does not darken the middle";
        const Rect corners[] = {
            {0, 0, m, m}, {s.w - m, 0, m, m}, {0, s.h - m, m, m}, {s.w - m, s.h - m, m, m}};
        for (const Rect& c : corners)
            EXPECT_LT(darkened(c), std::max(0.5, centre + 0.15))
                << s.name() << ": the fade does not reach the corner at " << c.x << "," << c.y;
    }
}

TEST_F(WindowShotsTest, AtEveryShapeNoTwoButtonsAPlayerSeesOverlap) {
    for (size_t k = 0; k < kShapes.size(); ++k) {
        const ShotRun* r = shape(k);
        if (!r) continue;
        EXPECT_GE(r->ui.size(), 7u) << kShapes[k].name() << ": uicheck printed too few screens";
        for (size_t n = 0; n < r->ui.size(); ++n) {
            std::vector<const UiItem*> shown;
            for (auto& it : r->ui[n].items)
                if (it.kind != "label" && it.top) shown.push_back(&it);
            for (size_t i = 0; i < shown.size(); ++i)
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_EQ(shown[i]->rect.overlap(shown[j]->rect), 0)
                        << kShapes[k].name() << ", screen " << n << ": " << shown[i]->path << " overlaps "
                        << shown[j]->path;
        }
    }
}

TEST_F(WindowShotsTest, AtEveryShapeNoLabelSpillsOutOfItsBox) {
    for (size_t k = 0; k < kShapes.size(); ++k) {
        const ShotRun* r = shape(k);
        if (!r) continue;
        size_t labels = 0;
        for (size_t n = 0; n < r->ui.size(); ++n)
            for (auto& it : r->ui[n].items) {
                if (it.kind != "label") continue;
                ++labels;
                const Rect &a = it.rect, &g = it.glyphs;
                // A pixel of rounding either way.
                bool inside = g.x >= a.x - 1 && g.y >= a.y - 1 && g.x + g.w <= a.x + a.w + 1 &&
                              g.y + g.h <= a.y + a.h + 1;
                EXPECT_TRUE(inside) << kShapes[k].name() << ", screen " << n << ": the text of " << it.path
                                    << " (" << g.x << "," << g.y << " " << g.w << "x" << g.h
                                    << ") spills out of its box (" << a.x << "," << a.y << " " << a.w << "x"
                                    << a.h << ")";
            }
        EXPECT_GT(labels, 20u) << kShapes[k].name();
    }
}

TEST_F(WindowShotsTest, AtEveryShapeAFingerOnADrivingPadMovesThatControlOnly) {
    struct Want {
        float steer, throttle, brake;
    };
    const std::map<std::string, Want> want = {
        {"Left", {-1, 0, 0}}, {"Right", {1, 0, 0}}, {"Brake", {0, 0, 1}}, {"Throttle", {0, 1, 0}}};
    for (size_t k = 0; k < kShapes.size(); ++k) {
        const ShotRun* r = shape(k);
        if (!r) continue;
        ASSERT_EQ(r->holds.size(), 4u) << kShapes[k].name();
        for (auto& h : r->holds) {
            const Want& w = want.at(h.pad);
            auto got = [&](const char* c) { return h.controls.count(c) ? h.controls.at(c) : -9.f; };
            EXPECT_EQ(got("steerHeld"), w.steer) << kShapes[k].name() << ": a finger on " << h.pad;
            EXPECT_EQ(got("throttleHeld"), w.throttle) << kShapes[k].name() << ": a finger on " << h.pad;
            EXPECT_EQ(got("brakeHeld"), w.brake) << kShapes[k].name() << ": a finger on " << h.pad;
        }
    }
}

}  // namespace

// A window without --platform plays as the desktop: the menu's PLAY shows no sandbox ad.
TEST(WindowPlatform, AWindowWithoutPlatformShowsNoAd) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    skytest::TempDir dir;
    ShotRun r = play(std::filesystem::path(SKY_TEST_DIR) / "window" / "desktop_no_ads.journey", dir.path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("AdSandbox: show"), std::string::npos) << r.out;
}
