/*
 * Checks how ClassRegistry treats class names, using component classes that share a simple name
 * across two namespaces. Adding a different class under a taken name must throw
 * DuplicateClassError, while adding the same class twice is accepted. The tests fill local
 * registries, so these deliberate clashes stay out of the shared one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineClasses.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

namespace probe_a {
class Probe : public sky::Component {
    SKY_COMPONENT(Probe)
  public:
    int speed = 1;
};
SKY_DESCRIBE(Probe) {
    c.field("speed", &Probe::speed);
}
}  // namespace probe_a

namespace probe_b {
class Probe : public sky::Component {
    SKY_COMPONENT(Probe)
  public:
    std::string label;
};
SKY_DESCRIBE(Probe) {
    c.field("label", &Probe::label);
}
// Named like the engine's own button.
class Button : public sky::Component {
    SKY_COMPONENT(Button)
};
SKY_DESCRIBE(Button) {}
}  // namespace probe_b

namespace {

TEST(ClassRegistry, ASecondClassOfOneNameIsRefusedNamingBoth) {
    struct Case {
        const char* name;
        void (*fill)(sky::ClassRegistry&);
        std::vector<std::string> named;  // in the message
    };
    const Case cases[] = {
        {"two test classes",
         [](sky::ClassRegistry& r) {
             r.add<probe_a::Probe>();
             r.add<probe_b::Probe>();
         },
         {"'Probe'", "probe_a::Probe", "probe_b::Probe", "tests/engine/core/ClassRegistryTest.cpp"}},
        {"a test class named like an engine class",
         [](sky::ClassRegistry& r) {
             // The engine's classes go in first, so the test's Button is the one refused.
             sky::registerEngineClasses(r);
             r.add<probe_b::Button>();
         },
         {"'Button'", "sky::Button (engine/ui/Button.cpp)",
          "probe_b::Button (tests/engine/core/ClassRegistryTest.cpp)"}},
    };
    for (const auto& c : cases) {
        sky::ClassRegistry r;
        try {
            c.fill(r);
            // Reached only when no error was thrown; without it a registry that accepted the clash
            // would pass unnoticed.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const sky::DuplicateClassError& e) {
            // Looks for parts of the message rather than its whole text, so the wording may change
            // as long as both classes and their source files are still named.
            for (auto& part : c.named)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(ClassRegistry, EachClassKeepsItsOwnFieldsAndMakesItsOwnType) {
    sky::ClassRegistry r;
    r.add<probe_a::Probe>();
    r.add<probe_a::Probe>();  // the same class again is no clash
    const sky::ClassInfo* info = r.find("Probe");
    ASSERT_NE(info, nullptr);
    // The registry hands out the class's own static description, so the address must match, not
    // just the contents.
    EXPECT_EQ(info, &probe_a::Probe::staticClassInfo());
    ASSERT_EQ(info->fields.size(), 1u);
    EXPECT_EQ(info->fields[0].name, "speed");
    EXPECT_NE(dynamic_cast<probe_a::Probe*>(info->create().get()), nullptr);
    // Describing a class does not register it anywhere.
    EXPECT_EQ(sky::ClassRegistry().find("Probe"), nullptr);
    // The other Probe shares the name but not the field list: its first field is label, not speed.
    EXPECT_EQ(probe_b::Probe::staticClassInfo().fields[0].name, "label");
}

}  // namespace
