#pragma once
// Runs the game's own executable, as a player or a journey would, and collects what it
// prints (standard output and error together).
#include <string>

namespace skytest {

struct GameRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
};

// `args` are shell words after the binary; `env` is put before it ("A=1 B=2").
GameRun runGame(const std::string& args, const std::string& env = "");
// Plays `script` with the automation driver, headless, in a fresh data folder.
GameRun playScript(const std::string& script, const std::string& extraArgs = "");

}  // namespace skytest
