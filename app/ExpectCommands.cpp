// Expectations, for journeys: a failed one prints an error line and ends the run with 4.
#include <cmath>
#include <sstream>
#include <string_view>

#include "app/Driver.h"
#include "engine/core/Reflection.h"
#include "engine/platform/ProgressStore.h"

namespace sky::app {
namespace {

// Numbers compare with a little slack: a value written as 0.92 is stored as a float.
bool sameValue(const Json& a, const Json& b, double slack = 1e-4) {
    // 0.92 stored as a float reads back as about 0.92000002, well inside the default slack of
    // 0.0001.
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= slack;
    if (a.is_array() && b.is_array()) {
        // Lists must have the same length, and the slack applies to each element, at any depth of
        // nested lists. Objects fall to the exact comparison at the end, numbers inside them
        // included.
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i], slack)) return false;
        return true;
    }
    return a == b;
}

// `want` as written in the script: JSON, or for a text value also the bare text ("5").
bool matches(const Json& have, const std::string& want) {
    // The bare text is compared first because 5 in the script parses as a number, which would
    // never equal the text "5".
    if (have.is_string() && have.get<std::string>() == want) return true;
    return sameValue(have, parseJsonOrWord(want));
}

// Walks the dump one dotted part at a time. A part that leads nowhere gives null, so a missing key
// cannot be told from one whose value is null. An empty key gives the whole dump.
Json dumpKey(Driver& d, Object& o, const std::string& key) {
    Json j = d.dump(o);
    // "components.Button" reaches inside the dump, "position.1" into a list.
    Json* cur = &j;
    std::stringstream ss(key);
    std::string part;
    while (std::getline(ss, part, '.')) {
        // Digits are an index only while standing on a list; on an object the same part is looked
        // up as a key.
        if (cur->is_array() && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos) {
            size_t i = std::stoul(part);
            if (i >= cur->size()) return Json();
            cur = &(*cur)[i];
            continue;
        }
        if (!cur->is_object() || !cur->contains(part)) return Json();
        cur = &(*cur)[part];
    }
    return *cur;
}

void expectGet(Driver& d, const DriverArgs& a) {
    Json have = d.field(a[0]).value();
    if (!matches(have, a[1])) d.expectationFailed(a[0] + " is " + have.dump() + ", expected " + a[1]);
}

void expectDump(Driver& d, const DriverArgs& a) {
    Json have = dumpKey(d, d.designate(a[0]), a[1]);
    if (!matches(have, a[2]))
        d.expectationFailed(a[0] + " " + a[1] + " is " + have.dump() + ", expected " + a[2]);
}

// A shape for a text: `*` is any run of characters, `?` any one, `#` one digit; the rest
// stands for itself.
bool shapeMatches(std::string_view text, std::string_view shape) {
    // Greedy match with one point of return: starP is the last '*' seen and starT the place in the
    // text where its run ends for now.
    size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < shape.size() && shape[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < shape.size() && (shape[p] == '?' || shape[p] == text[t] ||
                                        (shape[p] == '#' && text[t] >= '0' && text[t] <= '9'))) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last '*' swallows one more character and matching resumes after
            // it. For "a5b5" and "*5" the first 5 matches, b does not, and the star grows until
            // the final 5 ends both.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < shape.size() && shape[p] == '*') ++p;
    // The whole text must fit, so whatever is left of the shape may only be stars.
    return p == shape.size();
}

// A text the script cannot know in advance (a time ridden) by its shape.
void expectMatch(Driver& d, const DriverArgs& a) {
    Json have = dumpKey(d, d.designate(a[0]), a[1]);
    // Text is matched without its quotes; anything else by its JSON form, so the number 12 fits
    // "##".
    std::string text = have.is_string() ? have.get<std::string>() : have.dump();
    if (!shapeMatches(text, a[2]))
        d.expectationFailed(a[0] + " " + a[1] + " is " + have.dump() + ", expected the shape " + a[2]);
}

// A number (or each number of a list, such as a position) within TOL of VALUE.
void expectNear(Driver& d, const DriverArgs& a) {
    Json have = dumpKey(d, d.designate(a[0]), a[1]);
    // For a list, VALUE must be a list of equal length, such as [1,2,3] for a position; a single
    // number does not match it.
    Json want = parseJsonOrWord(a[2]);
    double slack = toNumber(d, a[3]);
    if (!sameValue(have, want, slack))
        d.expectationFailed(a[0] + " " + a[1] + " is " + have.dump() + ", expected " + a[2] + " within " +
                            a[3]);
}

void expectQuality(Driver& d, const DriverArgs& a) {
    int have = d.engine().render().qualityLevel;
    // Compared as text, so the script must write the plain decimal form: "2" matches level 2 and
    // "02" does not.
    if (std::to_string(have) != a[0])
        d.expectationFailed("quality is " + std::to_string(have) + ", expected " + a[0]);
}

void until(Driver& d, const DriverArgs& a) {
    // The deadline is in the engine's unscaled time, not in frames, and counts from when the
    // command starts.
    double until = d.engine().clock().unscaledTime() + (a.size() > 3 ? toNumber(d, a[3]) : 30.0);
    // The value is tested before the deadline and before any frame, so one that already holds
    // costs no frames. The object is looked up afresh each time and must exist on every pass, or
    // the command fails with 3. A quit ends the wait without an error.
    while (!d.quitRequested() && !matches(dumpKey(d, d.designate(a[0]), a[1]), a[2])) {
        if (d.engine().clock().unscaledTime() >= until)
            d.expectationFailed("timeout waiting for " + a[0] + " " + a[1] + " = " + a[2]);
        d.step();
    }
}

void expectPref(Driver& d, const DriverArgs& a) {
    // The value is read as a 32-bit integer and compared in its decimal form.
    int32_t have = d.engine().prefs().read(a[0]);
    if (std::to_string(have) != a[1])
        d.expectationFailed("pref " + a[0] + " is " + std::to_string(have) + ", expected " + a[1]);
}

void expectScene(Driver& d, const DriverArgs& a) {
    if (d.engine().scene().name() != a[0])
        d.expectationFailed("scene is " + d.engine().scene().name() + ", expected " + a[0]);
}

// Log expectations walk forward through the log with a cursor, so they check order.
void expectLog(Driver& d, const DriverArgs& a) {
    size_t at = d.findLog(a[0], d.logCursor());
    if (at == std::string::npos) d.expectationFailed("no log line contains \"" + a[0] + "\"");
    // Moving past the matched line means one line cannot satisfy two expectations, even when both
    // texts occur in it.
    d.setLogCursor(at + 1);
}

void expectNoLog(Driver& d, const DriverArgs& a) {
    // Looks only at lines logged so far and leaves the cursor where it is, so later expectations
    // still see the same lines.
    if (d.findLog(a[0], d.logCursor()) != std::string::npos)
        d.expectationFailed("a log line contains \"" + a[0] + "\"");
}

void waitLog(Driver& d, const DriverArgs& a) {
    double until = d.engine().clock().unscaledTime() + (a.size() > 1 ? toNumber(d, a[1]) : 30.0);
    size_t at;
    // Lines already logged after the cursor count, so the wait can end without running a frame.
    while ((at = d.findLog(a[0], d.logCursor())) == std::string::npos && !d.quitRequested()) {
        if (d.engine().clock().unscaledTime() >= until)
            d.expectationFailed("timeout waiting for a log line with \"" + a[0] + "\"");
        d.step();
    }
    // When a quit ended the loop nothing was found, and the cursor must stay: npos + 1 would wrap
    // to 0.
    if (at != std::string::npos) d.setLogCursor(at + 1);
}

}  // namespace

// The two counts in each row are what lets the handlers index their arguments directly. Where they
// differ, as for until and wait-log, the handler tests the size for the optional timeout.
void registerExpectCommands() {
    registerDriverCommands({
        {"expect-get", 2, 2, "expect-get Comp.field VALUE | expect-get D#Comp.field VALUE",
         "expects a field's value (JSON, or a bare word for text)", Clock::None, expectGet},
        {"expect-dump", 3, 3, "expect-dump D KEY VALUE",
         "expects a value of the object's dump (KEY may be a.b)", Clock::None, expectDump},
        {"expect-match", 3, 3, "expect-match D KEY SHAPE",
         "expects the dump's value (as text) to have a shape: * any run, ? any character, # a digit",
         Clock::None, expectMatch},
        {"expect-near", 4, 4, "expect-near D KEY VALUE TOL",
         "expects the dump's number (or each number of a list) within TOL of VALUE", Clock::None, expectNear},
        {"until", 3, 4, "until D KEY VALUE [TIMEOUT_S]",
         "runs frames until the dump's KEY has VALUE (default 30 s; exit 4 on timeout)", Clock::GameTime,
         until},
        {"expect-pref", 2, 2, "expect-pref KEY VALUE", "expects a progress store value", Clock::None,
         expectPref},
        {"expect-quality", 1, 1, "expect-quality N", "expects the quality level the frame is drawn at",
         Clock::None, expectQuality},
        {"expect-scene", 1, 1, "expect-scene NAME", "expects the active scene", Clock::None, expectScene},
        {"expect-log", 1, 1, "expect-log TEXT",
         "expects a log line containing TEXT after the last one matched", Clock::None, expectLog},
        {"expect-no-log", 1, 1, "expect-no-log TEXT", "expects no such log line after the last one matched",
         Clock::None, expectNoLog},
        {"wait-log", 1, 2, "wait-log TEXT [TIMEOUT_S]",
         "runs frames until such a log line appears (default 30 s; exit 4 on timeout)", Clock::GameTime,
         waitLog},
        {"mark", 0, 0, "mark", "later log expectations look only at lines after this point", Clock::None,
         [](Driver& d, const DriverArgs&) { d.setLogCursor(d.logSize()); }},
    });
}

}  // namespace sky::app
