#pragma once
// The automation driver: plays a script of commands against the running game, one per
// line, and prints every log line as it happens. Journeys and bug reports are scripts.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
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
using DriverArgs = std::vector<std::string>;
using DriverCommand = std::function<void(Driver&, const DriverArgs& args)>;

// What a command's numbers count, for help and the README.
enum class Clock { None, Frames, GameTime, WallTime };

// One row of a command table. The driver checks the number of arguments against
// minArgs..maxArgs before `run` is called; a wrong count prints "usage: USAGE".
struct DriverCommandSpec {
    std::string name;
    size_t minArgs = 0;
    size_t maxArgs = 0;
    std::string usage;  // "until-scene NAME [TIMEOUT_S]"
    std::string about;  // one line for help
    Clock clock = Clock::None;
    DriverCommand run;
};
inline constexpr size_t kAnyArgs = 64;

// Each commands file registers its table once; app/DriverCommands.cpp calls them all.
void registerDriverCommands(std::vector<DriverCommandSpec> table);
// The older single-command form, still accepted: the command checks its own arguments.
void registerDriverCommand(const std::string& name, std::string usage, DriverCommand fn);
// Every registered command, sorted by name.
std::vector<const DriverCommandSpec*> driverCommands();
// The command list as `help` and `skyshift --help` print it.
std::string driverHelp();
const char* clockName(Clock c);

// A field named in a script: "Comp.field", "Comp.field[2]" or "D#Comp.field".
struct FieldRef {
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
    std::optional<size_t> index;  // an element of a list field
    Json value() const;           // the field's value now (the element, when indexed)
    Object* object() const;       // the object it refers to, or nullptr
};

class Driver {
  public:
    // The driver taps the log at once, so it sees what the engine writes while it starts.
    Driver(double frameDt, std::ostream& out);
    void attach(Engine& engine) { engine_ = &engine; }
    ~Driver();

    // Every headless frame waits for its share of wall time (--realtime).
    void setRealtime(bool on) { realtime_ = on; }

    // Plays a script; returns the exit status (0, 3 or 4).
    int run(std::istream& script);
    // One command line, already split into words.
    void execute(const std::vector<std::string>& words);

    // ---- for commands
    Engine& engine() { return *engine_; }
    void print(const std::string& line);
    void step(int frames = 1);
    // One frame that waits until its share of wall time has passed.
    void pacedStep();
    double frameDt() const { return frameDt_; }
    [[noreturn]] void fail(const std::string& message) { throw DriverError{3, message}; }
    [[noreturn]] void expectationFailed(const std::string& message) { throw DriverError{4, message}; }
    void quit() { quit_ = true; }

    // D: tag:TAG, path:A/B/C, comp:Comp, Comp.field, Comp.field[i], and D/N (child N of D).
    Object& designate(const std::string& d);
    // The first instance of a component class: on an active object, else the first at all.
    Component& instance(const std::string& className);
    // "Comp.field", "Comp.field[i]" or "D#Comp.field" (the component on the object D names).
    FieldRef field(const std::string& spec);
    Json dump(Object& o);
    bool quitRequested() const { return quit_; }

    // ---- the log, for expectations: a cursor walks forward so they check order. Only the
    // lines from the cursor on are kept (no expectation looks back past it), and at most
    // kKeptLogLines of those, so a long run does not grow with its log.
    static constexpr size_t kKeptLogLines = 50000;
    size_t findLog(const std::string& text, size_t from) const;
    size_t logCursor() const { return logCursor_; }
    void setLogCursor(size_t at);
    size_t logSize() const { return logLines_.size(); }
    // Lines a script may hold (longer ones are refused, exit 3).
    static constexpr size_t kMaxLineBytes = 64 * 1024;

    static std::vector<std::string> splitWords(const std::string& line, std::string& error);

  private:
    Object& designateBase(const std::string& d);

    Engine* engine_ = nullptr;
    double frameDt_;
    std::ostream& out_;
    log::Sink previousSink_;
    std::deque<std::string> logLines_;
    size_t logCursor_ = 0;
    bool quit_ = false;
    bool realtime_ = false;
    std::chrono::steady_clock::time_point lastFrame_{};
};

// Shared argument readers: a bad one fails the command (exit 3).
double toNumber(Driver& d, const std::string& s);
int toCount(Driver& d, const std::string& s);
// "Comp.name" -> {"Comp", "name"}; fails on anything else.
std::pair<std::string, std::string> splitDotted(Driver& d, const std::string& s);

// Registration of the built-in tables (one per file).
void registerPlayCommands();
void registerQueryCommands();
void registerExpectCommands();
void registerAdCommands();
void registerPhysicsCommands();
void registerVehicleCommands();
void registerLevelCommands();
void registerWindowCommands();
void registerTakeOffCommands();
// Registers every command table once; the driver and --help call it.
void registerAllDriverCommands();

}  // namespace sky::app
