/*
 * Sends a table of texts through the logger and checks that each reaches the sink once, with
 * control characters, Unicode line breaks and malformed UTF-8 spelled out as visible escapes.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sky {
namespace {

// What the sink receives for text that came from outside.
TEST(LogTest, EveryLineReachesTheSinkAsOneLineOfValidText) {
    // A newline byte is expected as two characters, a backslash and an n; a stray byte 0x80 as the
    // four characters \x80. Literals are split before a "b" because a hex escape would swallow it
    // as one more digit, and the text with a nul needs its length, 7, given.
    struct Case {
        const char* name;
        std::string text;
        std::string logged;
    } cases[] = {
        {"plain text unchanged", "Scene loaded: Main Menu", "Scene loaded: Main Menu"},
        {"accents and emoji unchanged", "caf\xC3\xA9 \xF0\x9F\x9A\x80", "caf\xC3\xA9 \xF0\x9F\x9A\x80"},
        {"newline cannot forge a line", "title\nerror: forged", "title\\nerror: forged"},
        {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
        {"nul and escape", std::string("a\0b\x1b[2J", 7), "a\\x00b\\x1b[2J"},
        {"delete", "a\x7f", "a\\x7f"},
        {"C1 next line",
         "a\xC2\x85"
         "b",
         "a\\xc2\\x85b"},
        {"line separator cannot forge a line", "a\xE2\x80\xA8log: forged", "a\\xe2\\x80\\xa8log: forged"},
        {"paragraph separator",
         "a\xE2\x80\xA9"
         "b",
         "a\\xe2\\x80\\xa9b"},
        {"ellipsis beside them unchanged", "a\xE2\x80\xA6", "a\xE2\x80\xA6"},
        {"stray continuation byte", "a\x80z", "a\\x80z"},
        {"cut sequence at the end", "ab\xE2\x82", "ab\\xe2\\x82"},
        {"overlong slash", "\xC0\xAF", "\\xc0\\xaf"},
        {"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"past the last code point", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"backslashes left alone", "C:\\dir\\n", "C:\\dir\\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        auto previous = log::setSink([&](log::Level, std::string_view text) { got.emplace_back(text); });
        log::warning(c.text);
        // Put back before the assertion: a failed ASSERT returns at once, which would leave a sink
        // installed that refers to the dead vector.
        log::setSink(std::move(previous));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.logged);
    }
}

}  // namespace
}  // namespace sky
