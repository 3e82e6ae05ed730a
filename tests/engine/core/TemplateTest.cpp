/*
 * Checks that copies made from a template, in code or by a scene file, get their own references,
 * field values and names. Set-up writes one template and one scene as JSON into a temporary
 * directory and starts the engine on it with a field override. The tests then make copies and read
 * back what the probe recorded in its hooks.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace sky;

namespace {

// Points at a label inside its own template and counts its lifecycle calls.
class TemplateProbe : public Component {
    SKY_COMPONENT(TemplateProbe)
  public:
    Ref<Text> label;
    int speed = 0;
    int created = 0, enabled = 0;
    std::string labelAtCreation;
    void onCreate() override {
        ++created;
        if (label) labelAtCreation = label->text;  // fields are set before anything runs
    }
    void onEnable() override { ++enabled; }
};
// These names are the keys used by the template's JSON and by the override; the counters are left
// out because the hooks fill them.
SKY_DESCRIBE(TemplateProbe) {
    c.field("label", &TemplateProbe::label).field("speed", &TemplateProbe::speed);
}

class TemplateTest : public skytest::EngineFixture {
  protected:
    void SetUp() override {
        sky::ClassRegistry::get().add<TemplateProbe>();
        // The label path starts with the template's own root name, "Ring", and must still resolve
        // in copies that are renamed, such as Ring1.
        write("templates/Ring.json", R"({"name": "Ring", "tag": "ring", "components": [
                {"type": "TemplateProbe", "label": "Ring/Label", "speed": 3}],
              "children": [{"name": "Label", "components": [{"type": "Text", "text": "go"}]}]})");
        write("scenes/course.json", R"({"name": "Course", "objects": [
                {"template": "Ring", "name": "Ring1", "position": [0, 5, 0]},
                {"template": "Ring", "name": "Ring2", "active": false}]})");
        // Comes after both files are written. The override is given as text, and its "9" must
        // replace the template's speed of 3.
        start({.assetDir = assets_.path(), .overrides = {{"TemplateProbe", "speed", "9"}}});
    }
    void write(const std::string& rel, const std::string& text) {
        auto p = assets_.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the engine starts.
        std::ofstream(p) << text;
    }
    skytest::TempDir assets_;
};

TEST_F(TemplateTest, InstantiatedCopiesResolveTheirOwnReferencesBeforeTheyRun) {
    auto& parent = make("Parent");
    Object* a = engine().instantiate("Ring", &parent);
    Object* b = engine().instantiate("Ring");
    ASSERT_TRUE(a && b);
    auto& pa = a->require<TemplateProbe>();
    auto& pb = b->require<TemplateProbe>();
    EXPECT_EQ(pa.label.get(), a->find("Label")->get<Text>());  // its own label, not the other copy's
    EXPECT_EQ(pb.label.get(), b->find("Label")->get<Text>());
    EXPECT_EQ(pa.labelAtCreation, "go");
    EXPECT_EQ(pa.created, 1);
    EXPECT_EQ(pa.enabled, 1);
    EXPECT_EQ(pa.speed, 9);  // --set applies to copies too
    EXPECT_EQ(a->parent(), &parent);
    // Both copies carry the template's tag; the one made first is found.
    EXPECT_EQ(engine().findWithTag("ring"), a);
}

TEST_F(TemplateTest, ScenesPlaceTemplatesWithTheirOwnNameAndPlace) {
    // Asks for the name given inside the JSON, "Course"; the file itself is course.json.
    ASSERT_TRUE(engine().loadSceneNow("Course"));
    Object* r1 = scene().findPath("Ring1");
    Object* r2 = scene().findPath("Ring2");
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->transform().position(), (Vec3{0, 5, 0}));
    EXPECT_FALSE(r2->activeSelf());
    // The inactive copy has its component, but the enable hook has not run.
    EXPECT_EQ(r2->require<TemplateProbe>().enabled, 0);
    EXPECT_EQ(r1->require<TemplateProbe>().label->text, "go");
}

TEST_F(TemplateTest, UnknownTemplateIsLoggedAndNothingIsMade) {
    EXPECT_EQ(engine().instantiate("NoSuchThing"), nullptr);
    EXPECT_TRUE(log_.contains("error: Cannot instantiate: no template named 'NoSuchThing'"));
}

}  // namespace
