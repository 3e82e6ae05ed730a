#include "engine/core/Log.h"

#include <cstdio>
#include <string>

namespace sky::log {
namespace {

void printToStdout(Level level, std::string_view text) {
    std::string line = std::string(levelPrefix(level)) + ": " + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

Sink& currentSink() {
    static Sink sink = printToStdout;
    return sink;
}

}  // namespace

const char* levelPrefix(Level level) {
    switch (level) {
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
        default:
            return "log";
    }
}

Sink setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = sink ? std::move(sink) : Sink(printToStdout);
    return previous;
}

void write(Level level, std::string_view text) {
    currentSink()(level, text);
}

}  // namespace sky::log
