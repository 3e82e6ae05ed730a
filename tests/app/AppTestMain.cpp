// Test main of the app layer: registers the component classes this binary links.
#include <gtest/gtest.h>

#include "app/Classes.h"
#include "engine/core/Reflection.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    sky::app::registerClasses(sky::ClassRegistry::get());
    return RUN_ALL_TESTS();
}
