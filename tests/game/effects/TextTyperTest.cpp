/*
 * Follows a label as TextTyper reveals its text one character at a time. Showing the object makes
 * the typer take the label's text as its message, put up the first character at once and add
 * another after each pause of game time. The number of scheduled routines tells whether typing has
 * really ended, since one more pause follows the last character.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/effects/TextTyper.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

class EffectsTextTyper : public skytest::EngineFixture {
  protected:
    TextTyper& typer(const std::string& text, Object* parent = nullptr, float pause = 0.2f) {
        auto& o = make("Label", parent);
        // Hidden until the label has its text and the pause is set, because the typer reads both
        // once it is shown.
        o.setActive(false);
        label_ = &o.add<Text>();
        label_->text = text;
        auto& t = o.add<TextTyper>();
        EXPECT_EQ(t.letterPause, 0.2f);
        t.letterPause = pause;
        o.setActive(true);
        return t;
    }
    const std::string& shown() const { return label_->text; }
    Text* label_ = nullptr;
};

TEST_F(EffectsTextTyper, TypesOneCharacterPerPauseOfGameTime) {
    auto& t = typer("Hello");
    EXPECT_EQ(t.message, "Hello");
    EXPECT_EQ(t.textComp.get(), label_);
    EXPECT_EQ(shown(), "H");  // the first character comes before the first pause
    seconds(0.1);
    EXPECT_EQ(shown(), "H");
    // 0.3 s have passed: "e" came at 0.2 s and the next character is due at 0.4 s.
    seconds(0.2);
    EXPECT_EQ(shown(), "He");
    engine().clock().setTimeScale(0);
    seconds(1);
    EXPECT_EQ(shown(), "He");
    engine().clock().setTimeScale(1);
    // Game time is now 0.9 s. The fifth character came at 0.8 s, and the pause after it lasts
    // until 1.0 s.
    seconds(0.6);
    EXPECT_EQ(shown(), "Hello");
    EXPECT_EQ(engine().scheduler().routineCount(), 1u);  // the last pause
    seconds(0.2);
    EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(EffectsTextTyper, StoppedHalfWayThenRestartedTypesOnlyWhatWasShown) {
    struct Case {
        const char* name;
        std::function<void(TextTyper&, bool)> set;
    } cases[] = {
        {"object hidden", [](TextTyper& t, bool on) { t.object().setActive(on); }},
        {"parent hidden", [](TextTyper& t, bool on) { t.object().parent()->setActive(on); }},
        {"component disabled", [](TextTyper& t, bool on) { t.setEnabled(on); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& t = typer("Mission", &make("Panel"));
        // Characters appear at 0, 0.2 and 0.4 s, so three are up after half a second.
        seconds(0.5);
        ASSERT_EQ(shown(), "Mis");
        c.set(t, false);
        seconds(1);
        EXPECT_EQ(shown(), "Mis") << "kept typing while stopped";
        c.set(t, true);
        // The restart takes whatever the label shows as its message, so the remaining "sion" is
        // lost for good.
        EXPECT_EQ(t.message, "Mis");
        EXPECT_EQ(shown(), "M");
        seconds(2);
        EXPECT_EQ(shown(), "Mis");
        EXPECT_EQ(engine().scheduler().routineCount(), 0u);
        // The label hangs under a panel, so removing the root takes both away before the next
        // case.
        engine().remove(t.object().root());
        frames(1);
    }
}

TEST_F(EffectsTextTyper, EmptyLabelEndsAtOnce) {
    auto& t = typer("");
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(t.message, "");
    EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(EffectsTextTyper, MultiByteCharactersAreTypedWhole) {
    // Seven bytes but four characters, of one, two, three and one byte. A cut inside a character
    // would leave invalid UTF-8 on the label.
    typer("A\xC3\xB1\xE2\x82\xAC!", nullptr, 0.1f);  // A, n with tilde, euro sign, !
    EXPECT_EQ(shown(), "A");
    seconds(0.15);
    EXPECT_EQ(shown(), "A\xC3\xB1");
    seconds(0.1);
    EXPECT_EQ(shown(), "A\xC3\xB1\xE2\x82\xAC");
    seconds(0.1);
    EXPECT_EQ(shown(), "A\xC3\xB1\xE2\x82\xAC!");
}

TEST_F(EffectsTextTyper, TyperWithoutALabelIsASceneError) {
    make("Bare").add<TextTyper>();
    frames(1);
    EXPECT_TRUE(log_.contains("NullReference"));
}

}  // namespace
