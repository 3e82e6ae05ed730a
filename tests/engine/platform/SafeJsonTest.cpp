/*
 * Checks the JSON reader used on text from outside, first parseUntrusted and then the typed
 * getters that read its result. The parse tests feed good and bad text around the depth and size
 * limits, and a refusal has to come with a reason. The getter tests show that a wrong type, a
 * number out of range or a missing key gives an empty result rather than a conversion. A last test
 * pushes random and damaged text through parser and getters together, since neither may throw.
 */
#include "engine/platform/SafeJson.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace sky::json {
namespace {

// With no inner text the innermost pair is an empty array, so the depth equals the number of
// brackets: nested(2) is "[[]]" and nested(2, "7") is "[[7]]".
std::string nested(size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(SafeJsonTest, ParseAcceptsOnlyWellFormedBoundedText) {
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {R"({"Version":3,"AppsList-Android":[{"Id":"a.b"}]})", true},
        {"  [1, 2.5, \"\\u00e9\", null, true]  ", true},
        {"\"caf\xc3\xa9\"", true},
        {"42", true},
        {nested(32), true},
        {R"({"a":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"{{{{"})", true},  // brackets in strings
        {"", false},
        {"   ", false},
        {"{", false},
        {R"({"a":1,})", false},
        {"[1 2]", false},
        {"nul", false},
        {"{'a':1}", false},
        {"// note\n{}", false},
        {R"({"a":1} x)", false},
        {std::string("{}\0", 3), false},
        {"\xff\xfe{}", false},
        {"\"\xc3\x28\"", false},      // broken two-byte sequence
        {"\"\xed\xa0\x80\"", false},  // encoded surrogate
        {R"("\ud800")", false},       // lone surrogate escape
        {R"({"a":NaN})", false},
        {nested(33), false},
        {nested(100000), false},  // bomb: refused by the depth scan
        {"{\"a\":" + nested(32) + "}", false},
        {"]]]]]]" + nested(40), false},  // stray closers don't hide depth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string why;
        // The depth limit is inclusive and counts objects and arrays alike: nested(32) passes,
        // while the same text inside one object reaches 33 and fails.
        auto parsed = parseUntrusted(c.text, 32, kDefaultMaxBytes, &why);
        EXPECT_EQ(parsed.has_value(), c.ok) << why;
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(SafeJsonTest, SizeAndDepthLimitsAreTheCallers) {
    // The text is 104 bytes long, 100 letters plus two quotes and two brackets, so a limit of 104
    // takes it and 103 does not.
    std::string text = "[\"" + std::string(100, 'x') + "\"]";
    EXPECT_TRUE(parseUntrusted(text, 32, text.size()));
    EXPECT_FALSE(parseUntrusted(text, 32, text.size() - 1));
    EXPECT_TRUE(parseUntrusted(nested(3), 3));
    EXPECT_FALSE(parseUntrusted(nested(4), 3));
    // A bare scalar has depth 0 and passes even the strictest limit, while an empty array already
    // counts as one level.
    EXPECT_TRUE(parseUntrusted("7", 0));
    EXPECT_FALSE(parseUntrusted("[]", 0));
}

TEST(SafeJsonTest, GettersCheckTypeAndRange) {
    // The over and under values miss the int32 range by one. The huge value is the largest
    // unsigned 64-bit number, which would turn into -1 if it were narrowed instead of checked.
    auto doc = parseUntrusted(R"({"s":"x","i":7,"neg":-5,"max":2147483647,"min":-2147483648,
        "over":2147483648,"under":-2147483649,"huge":18446744073709551615,"f":3.0,"b":true,
        "a":[1],"o":{},"n":null,"si":"7"})");
    ASSERT_TRUE(doc);
    const nlohmann::json& d = *doc;

    struct IntCase {
        const char* key;
        // An empty optional means the getter must refuse the key. That includes 3.0, which is
        // whole but stored as a float.
        std::optional<int32_t> want;
    } ints[] = {
        {"i", 7},     {"neg", -5}, {"max", INT32_MAX}, {"min", INT32_MIN}, {"over", {}}, {"under", {}},
        {"huge", {}}, {"f", {}},   {"b", {}},          {"si", {}},         {"n", {}},    {"absent", {}},
    };
    for (const IntCase& c : ints) EXPECT_EQ(getInt(d, c.key), c.want) << c.key;

    EXPECT_EQ(getString(d, "s"), "x");
    EXPECT_EQ(getString(d, "si"), "7");
    for (const char* key : {"i", "n", "a", "o", "b", "absent"}) EXPECT_FALSE(getString(d, key)) << key;
    EXPECT_EQ(getBool(d, "b"), true);
    for (const char* key : {"i", "s", "n"}) EXPECT_FALSE(getBool(d, key)) << key;

    ASSERT_NE(getArray(d, "a"), nullptr);
    EXPECT_EQ(getArray(d, "a")->size(), 1u);
    EXPECT_EQ(getArray(d, "o"), nullptr);
    EXPECT_EQ(getArray(d, "s"), nullptr);
    EXPECT_NE(getObject(d, "o"), nullptr);
    EXPECT_EQ(getObject(d, "a"), nullptr);
    EXPECT_EQ(getObject(d, "absent"), nullptr);

    // A value that is not an object has no keys to read.
    for (const nlohmann::json& notObject :
         {nlohmann::json::array({1}), nlohmann::json(5), nlohmann::json()}) {
        EXPECT_FALSE(getString(notObject, "s"));
        EXPECT_FALSE(getInt(notObject, "i"));
        EXPECT_EQ(getArray(notObject, "a"), nullptr);
    }
}

// Random bytes and mutated descriptors: whatever arrives, nothing throws.
TEST(SafeJsonTest, ArbitraryBytesNeverThrow) {
    const std::string seed =
        R"({"Version":2,"AppsList-Android":[{"AppTitle":"A","IconUrl":"http://x/i.png","Id":"a"}]})";
    // The fixed seed gives the same byte sequences on every run, so a failing round can be
    // repeated.
    std::mt19937 rng(1234);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // Odd rounds are pure noise of 0 to 63 bytes. Even rounds overwrite one to four bytes of a
        // valid descriptor, which gets further into the parser.
        if (i % 2) {
            text.resize(rng() % 64);
            for (char& c : text) c = static_cast<char>(rng());
        } else {
            text = seed;
            for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k)
                text[rng() % text.size()] = static_cast<char>(rng());
        }
        EXPECT_NO_THROW({
            auto parsed = parseUntrusted(text);
            if (parsed) {
                (void)getInt(*parsed, "Version");
                (void)getArray(*parsed, "AppsList-Android");
            }
        });
    }
}

}  // namespace
}  // namespace sky::json
