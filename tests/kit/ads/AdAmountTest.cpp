/*
 * Checks the conversion between amounts and text in both directions: a strict parser that yields
 * no value for text it refuses, and a printer that writes plain decimals.
 */
#include <gtest/gtest.h>

#include "kit/ads/AdTypes.h"

namespace {

TEST(AdsAmount, ReadsOnlyPlainDecimalNumbers) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"10", true, 10},       {"2.5", true, 2.5},  {"+3", true, 3},    {"-1", true, -1},
                 {"1000000", true, 1e6}, {"", false, 0},      {"0x10", false, 0}, {"inf", false, 0},
                 {"nan", false, 0},      {"1e400", false, 0}, {" 3", false, 0},   {"3 ", false, 0},
                 {"12coins", false, 0},  {"1e3", false, 0},   {"--1", false, 0}};
    for (auto& c : cases) {
        auto v = sky::kit::parseAmount(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // The number is compared only when both sides hold one; a wrong refusal has already failed
        // above, and an empty optional must not be dereferenced.
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(AdsAmount, PrintsTheShortestExactText) {
    EXPECT_EQ(sky::kit::amountText(10), "10");
    EXPECT_EQ(sky::kit::amountText(2.5), "2.5");
    EXPECT_EQ(sky::kit::amountText(1000000), "1000000");
    EXPECT_EQ(sky::kit::amountText(1234.5678), "1234.5678");
}

}  // namespace
