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
};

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
    return r;
}

class WindowShotsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        dir_ = new skytest::TempDir;
        run_ = new ShotRun(
            // As a phone, so the pictures include an ad over the menu.
            play(std::filesystem::path(SKY_TEST_DIR) / "window" / "screens.journey", dir_->path(),
                 "--platform android"));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
        run_ = nullptr;
        dir_ = nullptr;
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
};
skytest::TempDir* WindowShotsTest::dir_ = nullptr;
ShotRun* WindowShotsTest::run_ = nullptr;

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
