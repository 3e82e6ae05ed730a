/*
 * Compares two implementations of number text, sky::decimal_c and the plain sky functions, by
 * giving both the same input. No expected strings or values are written down, so the tests prove
 * agreement between the two rather than any particular format.
 */
#include "engine/core/DecimalText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

// The C library's way stands in where the standard library lacks floating-point
// to_chars / from_chars (the browser build): it must write and read what they do.
TEST(DecimalText, TheCLibraryWayWritesWhatToCharsWrites) {
    const double values[] = {0.0,  -0.0, 1.0,           0.1,    2.5,     -3.75,    1234.5678, 1.0 / 3,
                             1e20, 1e-7, 123456789.125, 5e-324, DBL_MAX, -DBL_MAX, 0.3,       100.0};
    // Compared as text, so a sign lost from -0.0 would show, which == on doubles would hide.
    for (double v : values) EXPECT_EQ(sky::decimal_c::fixedText(v), sky::fixedText(v)) << v;
}

TEST(DecimalText, TheCLibraryWayReadsWhatFromCharsReads) {
    // These lie outside the range of a double: huge is 1e400, above DBL_MAX at about 1.8e308, and
    // tiny is 1e-401, below the smallest denormal at about 5e-324.
    const std::string huge = "1" + std::string(400, '0');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const std::string texts[] = {"10",
                                 "-1",
                                 "2.5",
                                 ".5",
                                 "5.",
                                 ".",
                                 "",
                                 "-",
                                 "+3",
                                 "1e3",
                                 "0x10",
                                 " 3",
                                 "3 ",
                                 "1.2.3",
                                 "--1",
                                 "inf",
                                 "-inf",
                                 "nan",
                                 "INF",
                                 "12coins",
                                 huge,
                                 tiny,
                                 "0.000000000000000000001",
                                 "179769313486231570000000000000"};
    for (const auto& t : texts) {
        auto mine = sky::decimal_c::parseFixed(t);
        auto theirs = sky::parseFixed(t);
        // Both must agree on refusing a text before their values are compared; the assert also
        // keeps the code below from reading an empty result.
        ASSERT_EQ(mine.has_value(), theirs.has_value()) << "'" << t << "'";
        if (!mine) continue;
        // NaN is never equal to itself, so it needs its own check.
        if (std::isnan(*theirs))
            EXPECT_TRUE(std::isnan(*mine)) << t;
        else
            EXPECT_EQ(*mine, *theirs) << t;
    }
}

}  // namespace
