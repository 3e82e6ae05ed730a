#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/RunGame.h"

namespace {

// Plays a script with the real executable in a fresh data folder; returns its output.
std::string play(const std::string& script, const std::string& extraArgs = "") {
    return skytest::playScript(script, extraArgs).out;
}

std::vector<std::string> hashes(const std::string& out) {
    std::vector<std::string> h;
    std::regex line("(^|\n)hash ([0-9a-f]{16})");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        h.push_back((*it)[2]);
    return h;
}

// The start of career level 1 by autopilot, with a hash before and after a ride by hand.
std::string rideScript(const char* steer) {
    return std::string(R"(until-scene "Main Menu" 10
setpref SelectedMode 2
setpref selectedLevelNumber 1
call LoadingManager.LoadLevel "Game Play"
until-scene "Game Play" 30
until path:Canvas/InstructionPanel/OKButton interactable true 10
press CareerMode.cancelInstructionPanel
autopilot on
seconds 12
hash
autopilot off
input throttle 1
input steer )") +
           steer + "\nseconds 4\nhash\n";
}

TEST(VehicleRuns, TheSameRunGivesTheSameHashAndADifferentRideAnother) {
    auto first = hashes(play(rideScript("0.5")));
    auto again = hashes(play(rideScript("0.5")));
    auto other = hashes(play(rideScript("-0.5")));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first, again) << "same build, script, seed and frame step";
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[0], first[0]) << "identical up to the ride by hand";
    EXPECT_NE(other[1], first[1]) << "the hash sees where the bike went";
}

}  // namespace
