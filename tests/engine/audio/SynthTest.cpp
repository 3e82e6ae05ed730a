#include <gtest/gtest.h>

#include "engine/audio/Synth.h"

// A clip comes from its recipe, clipped to the 16-bit range; a name without one is heard as
// a short blip rather than nothing.
TEST(Synth, ClipsComeFromTheirRecipesAndOthersBlip) {
    sky::SoundRecipes recipes{{"loud", [] { return std::vector<float>{0.5f, 2.0f, -3.0f}; }}};
    EXPECT_EQ(sky::synthesizeClip(recipes, "loud"), (std::vector<int16_t>{16000, 32000, -32000}));
    auto blip = sky::synthesizeClip(recipes, "unknown");
    EXPECT_EQ(blip.size(), size_t(sky::kSynthRate / 10));
    EXPECT_EQ(sky::synthesizeClip({}, "loud"), blip);
}
