/*
 * Checks when a component's hooks run, how long objects and references to them last, and how far a
 * scene error reaches. A probe component appends "label:hook" strings to one list shared by the
 * tests. Each test builds objects through the fixture, steps frames by hand, then compares the
 * list, the probe's counters or the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// Kept outside the probes, so that what onRemove pushes can still be read once the component is
// gone.
std::vector<std::string> events;

class LifeProbe : public Component {
    SKY_COMPONENT(LifeProbe)
  public:
    std::string label = "p";
    bool lookUpMissingTag = false;
    int updates = 0, afterLookup = 0;

    void onCreate() override { events.push_back(label + ":create"); }
    void onEnable() override { events.push_back(label + ":enable"); }
    void onDisable() override { events.push_back(label + ":disable"); }
    void onStart() override { events.push_back(label + ":start"); }
    void onRemove() override { events.push_back(label + ":remove"); }
    void onUpdate() override {
        ++updates;
        if (lookUpMissingTag) {
            // Throws out of onUpdate. One counter is raised before this call and the other after
            // it, so together they show where the update was cut short.
            engine().requireWithTag("nothing-has-this-tag");
            ++afterLookup;  // never reached
        }
    }
};

SKY_DESCRIBE(LifeProbe) {
    c.field("label", &LifeProbe::label);
}

class LifecycleTest : public skytest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Shared by the whole process, so without this a test would also see the events of the one
        // before it.
        events.clear();
    }
};

TEST_F(LifecycleTest, CreateAndEnableAtOnceStartOnTheNextFrame) {
    auto& p = make("A").add<LifeProbe>();
    EXPECT_EQ(events, (std::vector<std::string>{"p:create", "p:enable"}));
    frames(1);
    EXPECT_EQ(events.back(), "p:start");
    EXPECT_EQ(p.updates, 1);
    p.setEnabled(false);
    // Frames run while disabled must leave updates at 1.
    frames(2);
    EXPECT_EQ(events.back(), "p:disable");
    EXPECT_EQ(p.updates, 1);
}

TEST_F(LifecycleTest, HiddenObjectsGetCreatedButNotStartedUntilShown) {
    auto& o = make("A");
    o.setActive(false);
    auto& p = o.add<LifeProbe>();
    frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"p:create"}));
    o.setActive(true);
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"p:create", "p:enable", "p:start"}));
    EXPECT_EQ(p.updates, 1);
}

TEST_F(LifecycleTest, RemovalHappensAtTheEndOfTheFrame) {
    auto& o = make("A");
    o.add<LifeProbe>();
    // The reference o dangles once the frame has ended; the handle can still be asked, and then
    // gives null.
    Handle<Object> h(&o);
    engine().remove(o);
    EXPECT_TRUE(h.get());  // still there until the frame ends
    frames(1);
    EXPECT_FALSE(h.get());
    EXPECT_EQ(events.back(), "p:remove");
}

TEST_F(LifecycleTest, SceneErrorEndsOnlyThatCallAndIsLogged) {
    auto& bad = make("Bad").add<LifeProbe>();
    bad.lookUpMissingTag = true;
    auto& good = make("Good").add<LifeProbe>();
    frames(3);
    EXPECT_EQ(bad.updates, 3);      // called again every frame
    EXPECT_EQ(bad.afterLookup, 0);  // the rest of the operation never ran
    EXPECT_EQ(good.updates, 3);     // the others go on
    // Three frames with one failed lookup each make three log entries.
    EXPECT_EQ(log_.count("NullReference: no active object with tag 'nothing-has-this-tag'"), 3u);
    EXPECT_TRUE(log_.contains("LifeProbe.onUpdate on 'Bad'"));
}

TEST_F(LifecycleTest, UnsetReferenceIsASceneErrorAndRemovedTargetsReadAsUnset) {
    Ref<Object> ref;
    EXPECT_THROW(ref->name(), SceneError);
    auto& o = make("Target");
    ref = &o;
    EXPECT_EQ(ref->name(), "Target");
    engine().remove(o);
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_THROW(ref->name(), SceneError);
}

TEST_F(LifecycleTest, TagSearchFindsOnlyActiveObjects) {
    auto& a = make("A");
    a.setTag("arrow");
    auto& parent = make("P");
    auto& b = parent.createChild("B");
    b.setTag("arrow");
    a.setActive(false);
    EXPECT_EQ(engine().findWithTag("arrow"), &b);
    // B's own active flag is untouched here; hiding its parent is enough to drop it from the
    // search.
    parent.setActive(false);
    EXPECT_EQ(engine().findWithTag("arrow"), nullptr);
    EXPECT_THROW(engine().requireWithTag("arrow"), SceneError);
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneChange) {
    auto& kept = make("Kept");
    // add() has already run the create and enable hooks under the default label "p", so the new
    // label shows up from later events on.
    kept.add<LifeProbe>().label = "kept";
    auto& gone = make("Gone");
    gone.add<LifeProbe>().label = "gone";
    engine().keepAcrossLoads(kept);
    Handle<Object> hk(&kept), hg(&gone);
    // No frame is stepped after this, so the old scene's objects must be gone, with their remove
    // hooks run, by the time the call returns.
    ASSERT_TRUE(engine().loadSceneNow("Main Menu"));
    EXPECT_TRUE(hk.get());
    EXPECT_FALSE(hg.get());
    EXPECT_NE(std::find(events.begin(), events.end(), "gone:remove"), events.end());
}

}  // namespace
