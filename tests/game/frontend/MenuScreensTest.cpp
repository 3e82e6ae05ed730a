/*
 * Drives the real menu, garage and level scenes through their buttons and the back key, then
 * checks stored preferences, visible objects and the log. A test usually writes preferences first,
 * then opens a scene, because the screens take their state from the store as they load. Tests with
 * several cases call restart between them, so nothing stored or shown by one case reaches the
 * next. Several checks compare what is stored with what is live, since the two may differ on
 * purpose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/GameSettingsManager.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MenuSupport.h"
#include "game/frontend/ModeSelection.h"
#include "game/frontend/VehicleInfo.h"
#include "game/frontend/VehicleSelection.h"
#include "kit/input/VehicleControls.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// The game's own menu scenes, loaded as the player meets them.
class MenuScreens : public skytest::EngineFixture {
  protected:
    // A failed ASSERT here leaves this helper but not the calling test, which goes on and fails at
    // its next lookup.
    void open(const char* scene) {
        ASSERT_TRUE(engine().loadSceneNow(scene)) << scene;
        frames(2);
    }
    Object& at(const std::string& path) {
        Object* o = scene().findPath(path);
        // Throws with the path in the message, so a renamed object ends the test with a readable
        // reason instead of a null access.
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool shown(const std::string& path) { return at(path).activeSelf(); }
    // A refused click is reported with its path, but the test carries on.
    void tap(const std::string& path) { EXPECT_TRUE(at(path).require<Button>().click()) << path; }
    int pref(const char* key) { return engine().prefs().read(key); }
    void set(const char* key, int v) { engine().prefs().write(key, v); }
    void back() {
        // The press is only queued; the frame that follows is the one in which the screens read
        // it.
        engine().input().queueBack();
        frames(1);
    }
    // A new run of the game on a fresh data folder.
    void restart() {
        start({});
        // Starts with an empty store, so preferences written by an earlier case cannot leak into
        // this one.
        engine().prefs().eraseAll();
    }
    // An entry with both words would be counted twice, which does no harm as callers compare the
    // sum with zero.
    size_t failures() { return log_.count("NullReference") + log_.count("Exception"); }
};

TEST_F(MenuScreens, OutOfRangeStoredValuesShowTheNearestStateAndAreReportedOnce) {
    // Each row stores one bad value and names the scene that reads it. Levels go to the nearest
    // end, so 9 becomes 2 and -3 becomes 0, but a bad propeller0 of 6 counts as 0. "Sound" appears
    // twice because the garage and its settings panel read it separately and report under their
    // own names.
    struct Case {
        const char* key;
        int stored;
        const char* scene;
        const char* panel;  // a settings panel to open, or nullptr
        const char* reported;
    } cases[] = {
        {"Graphics", 9, "Main Menu", "Canvas/MainPanel/Settings",
         "\"Graphics\" = 9 is out of range, using 2"},
        {"Graphics", -3, "Main Menu", "Canvas/MainPanel/Settings",
         "\"Graphics\" = -3 is out of range, using 0"},
        {"Controls", -4, "Main Menu", "Canvas/MainPanel/Settings",
         "\"Controls\" = -4 is out of range, using 0"},
        {"Sound", 7, "Garage", "Canvas/Settings", "Settings: stored \"Sound\" = 7 is out of range, using 1"},
        {"Sound", 7, "Garage", nullptr, "Garage: stored \"Sound\" = 7 is out of range, using 1"},
        {"Difficulity", 40, "Main Menu", "Canvas/MainPanel/Settings",
         "\"Difficulity\" = 40 is out of range, using 2"},
        {"careerModeLevelsCompleted", 99, "Level Selection", nullptr,
         "\"careerModeLevelsCompleted\" = 99 is out of range, using 15"},
        {"careerModeLevelsCompleted", -5, "Level Selection", nullptr,
         "\"careerModeLevelsCompleted\" = -5 is out of range, using 0"},
        {"Music", 4, "Level Selection", nullptr,
         "Level Selection: stored \"Music\" = 4 is out of range, using 1"},
        {"propeller0", 6, "Garage", nullptr, "Garage: stored \"propeller0\" = 6 is out of range, using 0"},
        {"heli0", -2, "Garage", nullptr, "Garage: stored \"heli0\" = -2 is out of range, using 0"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // The preferences have to be written between the restart, which empties the store, and the
        // opening of the scene, which reads them.
        restart();
        set("DefaultEarning", 1);
        set("PrivacyPolicy", 1);
        set(c.key, c.stored);
        // Forgets the lines of the start-up, so the count below belongs to this scene alone.
        log_.clear();
        open(c.scene);
        if (c.panel) {
            // The path in the table is the button that opens the settings, not the panel itself.
            tap(c.panel);
            frames(3);
        }
        EXPECT_EQ(failures(), 0u);
        if (c.reported) {
            // Exactly one report is wanted although several frames have run, so a warning repeated
            // per frame would fail here.
            EXPECT_EQ(log_.count(c.reported), 1u);
        }
        EXPECT_EQ(pref(c.key), c.stored) << "a stored value is never rewritten by reading it";
    }
}

TEST_F(MenuScreens, SettingsShownForBrokenValuesAreTheNearestOnes) {
    set("Graphics", 9);
    set("Difficulity", -2);
    set("Controls", -1);
    set("Sound", 5);
    set("Music", -7);
    open("Main Menu");
    tap("Canvas/MainPanel/Settings");
    frames(2);
    const std::string box = "Dialogs/SettingsPanel/Box/";
    // The stored 9 is treated as 2, the last graphics level, and the renderer gets that same level
    // further down.
    EXPECT_EQ(at(box + "Graphics/Value").require<Text>().text, "High");
    EXPECT_EQ(at(box + "Difficulty/Value").require<Text>().text, "Low");
    EXPECT_EQ(engine().render().qualityLevel, 2);
    EXPECT_TRUE(shown(box + "Controls/Buttons/Glow"));
    // Sound and music are stored inverted: 0 is on and 1 is off. The stored 5 becomes 1, so the
    // Off button glows and the sound source is hidden.
    EXPECT_TRUE(shown(box + "Sound/Off/Glow"));
    EXPECT_FALSE(shown(box + "Sound/On/Glow"));
    EXPECT_FALSE(shown("Audio/Sound"));
    // The stored -7 becomes 0, which means that music is on.
    EXPECT_TRUE(shown(box + "Music/On/Glow"));
    EXPECT_TRUE(shown("Audio/Music"));
    // The choosers go on from the shown level, never past the names.
    EXPECT_FALSE(at(box + "Graphics/Right").require<Button>().interactable);
    // Counts down from the level shown, 2, to 1. Counting from the stored 9 would write 8, which
    // is out of range again.
    tap(box + "Graphics/Left");
    EXPECT_EQ(pref("Graphics"), 1);
    EXPECT_EQ(failures(), 0u);
}

TEST_F(MenuScreens, EachControlOptionMeansOneSchemeWhenChosenAndAtEveryLaterStart) {
    // The position in both arrays is the number stored under "Controls": option 1, for example, is
    // the row named Steering and must give the Wheel scheme.
    const kit::MobileInputMode want[] = {kit::MobileInputMode::Buttons, kit::MobileInputMode::Wheel,
                                         kit::MobileInputMode::Gyro, kit::MobileInputMode::Joystick};
    const char* names[] = {"Buttons", "Steering", "Tilt", "Joystick"};
    for (int option = 0; option < 4; ++option) {
        SCOPED_TRACE(option);
        restart();
        set("PrivacyPolicy", 1);
        open("Main Menu");
        // Something else first, so a choice that sets nothing would show.
        kit::setMobileInputMode(engine(),
                                option == 0 ? kit::MobileInputMode::Joystick : kit::MobileInputMode::Buttons);
        // The scheme set just before differs from the expected one: Joystick for option 0, Buttons
        // for the other three. A tap without effect therefore cannot pass.
        tap("Canvas/MainPanel/Settings");
        frames(1);
        tap(std::string("Dialogs/SettingsPanel/Box/Controls/") + names[option] + "/Button");
        EXPECT_EQ(kit::mobileInputMode(engine()), want[option]);
        EXPECT_EQ(pref("Controls"), option);
        // The next screen with a settings panel starts from the stored option.
        kit::setMobileInputMode(engine(),
                                option == 0 ? kit::MobileInputMode::Joystick : kit::MobileInputMode::Buttons);
        // The live scheme has been changed again while the stored option was left alone, so the
        // right scheme can come back only from the store.
        open("Garage");
        tap("Canvas/Settings");
        frames(2);
        EXPECT_EQ(kit::mobileInputMode(engine()), want[option]);
        // The garage's panel must mark the same option, so display and live scheme agree.
        EXPECT_TRUE(shown(std::string("Canvas/SettingsPanel/Box/Controls/") + names[option] + "/Glow"));
    }
}

TEST_F(MenuScreens, GraphicsArrowsClickAndDifficultyArrowsAreSilent) {
    // The order of the rows matters: both levels start at 1, go right to 2 and then left back to
    // 1, so no arrow is tapped at the end of its range.
    struct Case {
        const char* arrow;
        bool clicks;
    } cases[] = {{"Graphics/Right", true},
                 {"Graphics/Left", true},
                 {"Difficulty/Right", false},
                 {"Difficulty/Left", false}};
    set("PrivacyPolicy", 1);
    set("Graphics", 1);
    set("Difficulity", 1);
    open("Main Menu");
    tap("Canvas/MainPanel/Settings");
    frames(1);
    auto& click = at("Audio/Sound").require<AudioSource>();
    for (auto& c : cases) {
        SCOPED_TRACE(c.arrow);
        // Read anew for each row, since the clicks of earlier rows stay in the play count.
        int before = click.playCount();
        tap(std::string("Dialogs/SettingsPanel/Box/") + c.arrow);
        frames(1);
        EXPECT_EQ(click.playCount() - before, c.clicks ? 1 : 0);
    }
}

TEST_F(MenuScreens, TheLastSoundChoiceWinsOverAPendingSwitchOff) {
    // After "off" the source stays active for another 0.2 s. The rows choose "on" before and after
    // that moment, or close the panel while the switch-off is still pending.
    struct Case {
        const char* name;
        double onAfter;      // seconds after "off" that "on" is chosen; < 0: never
        bool closeThePanel;  // the panel is closed right after "off"
        bool sourceShown;
    } cases[] = {
        {"off stays off", -1, false, false},
        {"on within 0.2 s", 0.1, false, true},
        {"on after 0.2 s", 0.5, false, true},
        {"off, panel closed at once", -1, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        set("PrivacyPolicy", 1);
        open("Main Menu");
        tap("Canvas/MainPanel/Settings");
        frames(1);
        tap("Dialogs/SettingsPanel/Box/Sound/Off/Button");
        // Hiding the source at once would cut off the click of the very button that was tapped.
        EXPECT_TRUE(shown("Audio/Sound")) << "the off click is still heard";
        // The pending switch-off must survive the closing of the panel that started it.
        if (c.closeThePanel) tap("Dialogs/SettingsPanel/Box/Close");
        if (c.onAfter >= 0) {
            // At 0.1 s the new choice has to cancel the pending switch-off; at 0.5 s it has to
            // show a source that is already hidden.
            seconds(c.onAfter);
            tap("Dialogs/SettingsPanel/Box/Sound/On/Button");
        }
        // Waits well past the 0.2 s delay, so a switch-off that was not cancelled would show by
        // now.
        seconds(1);
        EXPECT_EQ(shown("Audio/Sound"), c.sourceShown);
        // The preference is 0 for on and 1 for off, the reverse of the source's visibility.
        EXPECT_EQ(pref("Sound"), c.sourceShown ? 0 : 1);
    }
}

TEST_F(MenuScreens, CancelStoresTheValuesFoundAtCreationAndLeavesWhatIsLive) {
    set("PrivacyPolicy", 1);
    set("Graphics", 0);
    set("Music", 1);
    open("Main Menu");
    tap("Canvas/MainPanel/Settings");
    frames(1);
    // Two taps take the graphics from 0 through 1 to 2, and the level in use follows them.
    tap("Dialogs/SettingsPanel/Box/Graphics/Right");
    frames(1);
    tap("Dialogs/SettingsPanel/Box/Graphics/Right");
    tap("Dialogs/SettingsPanel/Box/Music/On/Button");
    tap("Dialogs/SettingsPanel/Box/Cancel");
    // Cancel puts back the 0 and the 1 found when the scene was created, in the store only. The
    // renderer stays at level 2 and the music stays audible.
    EXPECT_EQ(pref("Graphics"), 0);
    EXPECT_EQ(pref("Music"), 1);
    EXPECT_EQ(engine().render().qualityLevel, 2);
    EXPECT_TRUE(shown("Audio/Music"));
}

TEST_F(MenuScreens, OnePressOnTheBareModePanelEndsOnTheMainPanel) {
    // Both orders of the two back-key readers: the mode panel's reader placed first too.
    for (bool modeFirst : {false, true}) {
        SCOPED_TRACE(modeFirst ? "mode selection reads first" : "main menu reads first");
        restart();
        set("PrivacyPolicy", 1);
        open("Main Menu");
        if (modeFirst) {
            // Move the menu root to the end of the scene: it now updates after the panel.
            Object& menu = at("Menu");
            // Created last, this holder comes after the other roots, and the menu moves behind the
            // mode panel along with it.
            Object& holder = scene().createObject("Late");
            menu.setParent(&holder);
        }
        tap("Canvas/MainPanel/Next");
        frames(1);
        back();
        // The extra frame gives the second reader a chance to act on the same press before the
        // panels are checked.
        frames(1);
        EXPECT_TRUE(shown("Canvas/MainPanel"));
        EXPECT_FALSE(shown("Canvas/ModePanel"));
        // If both readers used the one press, the mode panel would close and the exit dialog would
        // open on top of the main panel.
        EXPECT_FALSE(shown("Dialogs/ExitPanel"));
        // A second, separate press is what opens the exit dialog, with the main panel still shown
        // beneath it.
        back();
        frames(1);
        EXPECT_TRUE(shown("Dialogs/ExitPanel"));
        EXPECT_TRUE(shown("Canvas/MainPanel"));
    }
}

TEST_F(MenuScreens, PolicyAndStoreAddressesComeFromTheBuildSettings) {
    struct Case {
        const char* button;
        const char* opened;
    } cases[] = {
        {"Dialogs/PrivacyPolicy/Box/Apply", "https://skyshift.example/privacy-policy.html"},
        {"Dialogs/PrivacyPolicy/Box/Read", "https://skyshift.example/privacy-policy.html"},
        {"Dialogs/RateUsPanel/Box/Yes", "market://details?id=com.skyshift.stunts"},
        {"Canvas/MainPanel/OurGames", "https://play.google.com/store/apps/developer?id=Skyshift+Games"},
    };
    open("Main Menu");
    for (auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Most of these buttons sit inside dialogs, so the box and the dialog around it are
        // switched on before the tap. For the button on the main panel the second step reaches the
        // canvas.
        at(c.button).parent()->setActive(true);
        if (Object* dialog = at(c.button).parent()->parent()) dialog->setActive(true);
        tap(c.button);
        EXPECT_EQ(engine().platform().lastOpenedUrl(), c.opened);
    }
}

TEST_F(MenuScreens, MissingBuildSettingsOpenNothingAndRateFallsBackToThePlatformId) {
    skytest::TempDir assets;
    // Works on a full copy of the assets, so that removing one settings file leaves the game's own
    // folder untouched.
    std::filesystem::copy(skytest::gameAssets(), assets.path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets.path() / "config" / "frontend.json");
    skytest::EngineOptions options;
    options.assetDir = assets.path();
    // The engine has to start again here, because the fixture's first start did not use the copied
    // folder.
    start(options);
    open("Main Menu");
    at("Dialogs/PrivacyPolicy").setActive(true);
    tap("Dialogs/PrivacyPolicy/Box/Apply");
    EXPECT_EQ(engine().platform().lastOpenedUrl(), "");
    EXPECT_TRUE(log_.contains("frontend.json is missing"));
    at("Dialogs/RateUsPanel").setActive(true);
    tap("Dialogs/RateUsPanel/Box/Yes");
    // The rating button still has a target without the settings: the market address is built from
    // the platform's own store id.
    EXPECT_EQ(engine().platform().lastOpenedUrl(), "market://details?id=" + engine().platform().storeId());
}

TEST_F(MenuScreens, GarageChargesOnlyWhatItSellsAndNeverBelowZero) {
    // Rows come in pairs around a price. With 2000 the vehicle is bought and 0 is left, while 1999
    // is refused with the dialog and stays 1999.
    struct Case {
        const char* name;
        int cash;
        const char* tap;
        // Also the number in the preference keys: vehicle 1 uses "Vehicle1", "propeller1" and
        // "heli1".
        int vehicle;  // shown index
        bool vehicleOwned;
        bool propellerOwned;
        int cashAfter;
        const char* keyAfter;
        int keyValue;
        // Whether the insufficient-cash dialog must appear. A rotor for a vehicle that is not
        // owned is not sold in either row, but the dialog comes up only for the player with 100.
        bool dialog;
    } cases[] = {
        {"vehicle at its price", 2000, "Canvas/Buy", 1, false, false, 0, "Vehicle1", 1, false},
        {"vehicle one short", 1999, "Canvas/Buy", 1, false, false, 1999, "Vehicle1", 0, true},
        {"propeller at 3000", 3000, "Canvas/Parts/Propeller", 0, true, false, 0, "propeller0", 1, false},
        {"propeller one short", 2999, "Canvas/Parts/Propeller", 0, true, false, 2999, "propeller0", 0, true},
        {"propeller owned", 10, "Canvas/Parts/Propeller", 0, true, true, 10, "PartAttached", 1, false},
        {"rotor, vehicle not owned, rich", 5000, "Canvas/Parts/Rotor", 1, false, false, 5000, "heli1", 0,
         false},
        {"rotor, vehicle not owned, poor", 100, "Canvas/Parts/Rotor", 1, false, false, 100, "heli1", 0, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        set("TotalEarning", c.cash);
        // Ownership is written before the garage opens, as 1 under the key of the row's own
        // vehicle.
        if (c.vehicleOwned) set((std::string("Vehicle") + std::to_string(c.vehicle)).c_str(), 1);
        if (c.propellerOwned) set((std::string("propeller") + std::to_string(c.vehicle)).c_str(), 1);
        open("Garage");
        // The garage opens on vehicle 0, so one tap to the right brings up vehicle 1.
        for (int k = 0; k < c.vehicle; ++k) tap("Canvas/Right");
        frames(1);
        tap(c.tap);
        frames(1);
        EXPECT_EQ(pref("TotalEarning"), c.cashAfter);
        // For the propeller already owned this looks at PartAttached instead: the tap fits the
        // part and leaves the 10 in cash alone.
        EXPECT_EQ(pref(c.keyAfter), c.keyValue);
        EXPECT_EQ(shown("Canvas/InsufficientCash"), c.dialog);
        EXPECT_EQ(failures(), 0u);
    }
}

TEST_F(MenuScreens, VehicleInfoRecordsReadFromScenesAndRefuseWhatTheyDoNotHave) {
    // An empty object is a valid record, but a value of the wrong type, an unknown key such as
    // "sped" and an array are refused.
    struct Case {
        const char* json;
        bool ok;
        float speed;
    } cases[] = {
        {R"({"name": "A", "speed": 0.5, "acceleration": 0.25})", true, 0.5f},
        {R"({})", true, 0.0f},
        {R"({"speed": "fast"})", false, 0},
        {R"({"sped": 0.5})", false, 0},
        {R"([0.5])", false, 0},
    };
    // Answers every lookup with nothing, which is enough because these records hold plain names
    // and numbers.
    struct NoContext : ReadContext {
        Object* resolve(const std::string&) override { return nullptr; }
        SpriteRef sprite(const std::string&) override { return nullptr; }
        AudioClipRef clip(const std::string&) override { return nullptr; }
        bool templateExists(const std::string&) override { return false; }
    } ctx;
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        VehicleInfo v;
        // A preset of 9 tells the outcomes apart: the empty record sets the speed back to 0, while
        // a refused one leaves the 9 in place.
        v.speed = 9;
        std::string err;
        bool ok = FieldCodec<VehicleInfo>::read(Json::parse(c.json), v, ctx, err);
        EXPECT_EQ(ok, c.ok) << err;
        EXPECT_EQ(v.speed, c.ok ? c.speed : 9.0f) << "a refused record changes nothing";
        if (!ok) {
            // A refusal must come with a reason, so that a mistake in a scene can be traced.
            EXPECT_FALSE(err.empty());
        }
    }
    VehicleInfo a;
    a.name = "Sky Blade";
    a.stars = 0.9f;
    VehicleInfo b;
    // Copies from the argument into the object it is called on, so b takes over the values of a.
    b.SetVehiclesDetails(a);
    EXPECT_EQ(b.name, "Sky Blade");
    EXPECT_EQ(b.stars, 0.9f);
}

}  // namespace
