/*
 * Runs the game binary through the shell and collects its exit status and output, with stderr
 * merged in.
 */
#include "support/RunGame.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "support/EngineFixture.h"

namespace skytest {

GameRun runGame(const std::string& args, const std::string& env) {
    std::string cmd = env + (env.empty() ? "" : " ") + SKY_BINARY + " " + args + " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    // A game ended by a signal has no exit code and reports -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

GameRun playScript(const std::string& script, const std::string& extraArgs) {
    TempDir dir;
    auto file = dir.path() / "script.txt";
    // The temporary stream closes at the semicolon, so the script is complete before the game
    // reads it.
    std::ofstream(file) << script;
    return runGame("--headless --data-dir " + (dir.path() / "data").string() + " " + extraArgs +
                   " --script " + file.string());
}

}  // namespace skytest
