/*
 * Runs small throwing functions through sky::catchAndLog and compares what reaches the log. The
 * wrapper must let nothing escape, whatever was thrown, and must log nothing when the function
 * returns normally.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Caught.h"
#include "support/EngineFixture.h"

namespace {

TEST(CatchAndLog, EveryCaughtFailureIsOneLogLineNamedAsTheEngineNamesIt) {
    struct Case {
        const char* name;
        void (*fn)();
        const char* line;  // nullptr: nothing logged
    } cases[] = {
        {"null reference", [] { throw sky::SceneError("no object with tag 'x'"); },
         "log: Show: NullReference: no object with tag 'x'"},
        {"other exception", [] { throw std::runtime_error("client gone"); },
         "log: Show: Exception: client gone"},
        {"not an exception", [] { throw 7; }, "log: Show: unknown exception"},
        {"no failure", [] {}, nullptr},
    };
    for (auto& c : cases) {
        // A new capture for each case, so the count of one line is not mixed with earlier cases.
        skytest::LogCapture log;
        EXPECT_NO_THROW(sky::catchAndLog("Show", c.fn)) << c.name;
        if (c.line) {
            // Stops here if the count is wrong, since the next line indexes the first entry.
            ASSERT_EQ(log.lines().size(), 1u) << c.name;
            EXPECT_EQ(log.lines()[0], c.line) << c.name;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.name;
        }
    }
}

}  // namespace
