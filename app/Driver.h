#pragma once
// The automation driver: plays a script of commands against the running game, one per
// line, and prints every log line as it happens. Journeys and bug reports are scripts.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Reflection.h"

namespace sky::app {

// A command that cannot be carried out (exit 3) or an expectation that failed (exit 4).
struct DriverError {
    int code;
    std::string message;
};

class Driver;
using DriverCommand = std::function<void(Driver&, const std::vector<std::string>& args)>;

// Other parts of the program add their own commands (ads, physics) here.
void registerDriverCommand(const std::string& name, std::string usage, DriverCommand fn);

class Driver {
  public:
    // The driver taps the log at once, so it sees what the engine writes while it starts.
    Driver(double frameDt, std::ostream& out);
    void attach(Engine& engine) { engine_ = &engine; }
    ~Driver();

    // Plays a script; returns the exit status (0, 3 or 4).
    int run(std::istream& script);
    // One command line, already split into words.
    void execute(const std::vector<std::string>& words);

    // ---- for commands
    Engine& engine() { return *engine_; }
    void print(const std::string& line);
    void step(int frames = 1);
    [[noreturn]] void fail(const std::string& message) { throw DriverError{3, message}; }
    [[noreturn]] void expectationFailed(const std::string& message) { throw DriverError{4, message}; }
    // D: Comp.field (object-valued field), tag:TAG or path:A/B/C.
    Object& designate(const std::string& d);
    // The first instance of a component class: on an active object, else the first at all.
    Component& instance(const std::string& className);
    Json dump(Object& o);
    bool quitRequested() const { return quit_; }

    static std::vector<std::string> splitWords(const std::string& line, std::string& error);

  private:
    void clickButton(Component& button, const std::string& label);
    size_t findLog(const std::string& text, size_t from) const;

    Engine* engine_ = nullptr;
    double frameDt_;
    std::ostream& out_;
    log::Sink previousSink_;
    std::vector<std::string> logLines_;
    size_t logCursor_ = 0;
    bool quit_ = false;
};

}  // namespace sky::app
