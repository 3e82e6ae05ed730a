// The driver's core: the command table, the script loop, quoting, designators and the
// log tap. The commands themselves live in app/*Commands.cpp.
#include "app/Driver.h"

#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace sky::app {
namespace {

// The table is a function-local static, built on the first call, so registration works however
// early it runs. As a map it keeps the commands sorted by name.
std::map<std::string, DriverCommandSpec, std::less<>>& commands() {
    static std::map<std::string, DriverCommandSpec, std::less<>> table;
    return table;
}

// At most nine digits, so the std::stoul calls that follow stay in range: 999999999 fits even a
// 32-bit unsigned long. Empty text is no number, so "name[]" is refused and "D/" is not taken for
// a child form.
bool allDigits(std::string_view s) {
    return !s.empty() && s.size() <= 9 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "name[3]" -> {"name", 3}
std::pair<std::string, std::optional<size_t>> splitIndex(Driver& d, const std::string& s) {
    auto open = s.find('[');
    if (open == std::string::npos) return {s, std::nullopt};
    // For "name[3]" the bracket is at 4 and the size is 7, so the digits start at 5 and are 7 - 4
    // - 2 = 1 long. The closing bracket is tested first: for "name[" that subtraction would wrap
    // below zero.
    if (s.back() != ']' || !allDigits(std::string_view(s).substr(open + 1, s.size() - open - 2)))
        d.fail("expected name[INDEX], got '" + s + "'");
    return {s.substr(0, open), size_t(std::stoul(s.substr(open + 1, s.size() - open - 2)))};
}

}  // namespace

// ---- the command table -------------------------------------------------------------------

void registerDriverCommands(std::vector<DriverCommandSpec> table) {
    // A name registered twice keeps the later row.
    for (auto& spec : table) commands()[spec.name] = std::move(spec);
}

void registerDriverCommand(const std::string& name, std::string usage, DriverCommand fn) {
    // The range 0 to kAnyArgs lets execute() pass up to 64 arguments through, so the command
    // itself must check the count before it indexes them.
    commands()[name] = {name, 0, kAnyArgs, std::move(usage), "", Clock::None, std::move(fn)};
}

std::vector<const DriverCommandSpec*> driverCommands() {
    std::vector<const DriverCommandSpec*> out;
    // The pointers lead into map nodes, which stay in place when further commands are added.
    for (auto& [_, spec] : commands()) out.push_back(&spec);
    return out;
}

const char* clockName(Clock c) {
    switch (c) {
        case Clock::Frames:
            return "frames";
        case Clock::GameTime:
            return "game time";
        case Clock::WallTime:
            return "wall time";
        case Clock::None:
            break;
    }
    return "";
}

std::string driverHelp() {
    std::string out = "automation driver commands (one a line; a failed expectation exits with 4):\n";
    size_t width = 0;
    auto all = driverCommands();
    // The column stops at 30, so one long usage does not push every description to the right.
    for (auto* c : all) width = std::max(width, std::min<size_t>(c->usage.size(), 30));
    for (auto* c : all) {
        // Both layouts start the description at width + 4. With a width of 30, a usage of 20
        // characters takes 2 + 20 + 12 = 34 columns, and a longer one gets 34 spaces on the line
        // below.
        std::string line = "  " + c->usage;
        // A long usage keeps its line; what it does goes below it.
        line += c->usage.size() > width ? "\n" + std::string(width + 4, ' ')
                                        : std::string(width - c->usage.size() + 2, ' ');
        line += c->about;
        if (c->clock != Clock::None) line += std::string(" [") + clockName(c->clock) + "]";
        out += line + "\n";
    }
    out += "designators D: tag:TAG, path:A/B/C, comp:Comp, Comp.field, Comp.field[I], D/N (child N of D)\n";
    return out;
}

void registerAllDriverCommands() {
    static std::once_flag once;
    // Runs once per process, so a second Driver does not put back rows that were replaced since.
    std::call_once(once, [] {
        registerPlayCommands();
        registerQueryCommands();
        registerExpectCommands();
        registerAdCommands();
        registerPhysicsCommands();
        registerVehicleCommands();
        registerLevelCommands();
        registerWindowCommands();
        registerTakeOffCommands();
    });
}

// ---- argument readers ----------------------------------------------------------------------

double toNumber(Driver& d, const std::string& s) {
    double v = 0;
    try {
        v = parseArg<double>(s);
    } catch (const std::invalid_argument& e) {
        d.fail(e.what());
    }
    // NaN compares false with every bound, so it needs the isfinite test. Exactly 1e9 of either
    // sign still passes.
    if (!std::isfinite(v) || std::abs(v) > 1e9) d.fail("'" + s + "' is not a usable number");
    return v;
}

int toCount(Driver& d, const std::string& s) {
    try {
        // Zero is a valid count. A negative number and unreadable text both fall through to the
        // one failure below.
        int32_t n = parseArg<int32_t>(s);
        if (n >= 0) return n;
    } catch (const std::invalid_argument&) {
    }
    d.fail("'" + s + "' is not a frame count");
}

std::pair<std::string, std::string> splitDotted(Driver& d, const std::string& s) {
    auto names = splitClassMember(s);
    if (!names) d.fail("expected Comp.name, got '" + s + "'");
    return *names;
}

// ---- fields --------------------------------------------------------------------------------

Json FieldRef::value() const {
    if (index && field->objects) {
        // An element past the end and an empty slot both read as null instead of failing, while a
        // set one reads as its object's path.
        auto objs = field->objects(*component);
        return *index < objs.size() && objs[*index] ? Json(objs[*index]->path()) : Json();
    }
    Json j = field->write(*component);
    if (!index) return j;
    return j.is_array() && *index < j.size() ? j[*index] : Json();
}

// Several cases end in nullptr here: an index on something that is no object list, an index past
// the end, an unset reference. designateBase() rules out the first two beforehand to give each its
// own message.
Object* FieldRef::object() const {
    if (index) {
        if (!field->objects) return nullptr;
        auto objs = field->objects(*component);
        return *index < objs.size() ? objs[*index] : nullptr;
    }
    return field->object ? field->object(*component) : nullptr;
}

FieldRef Driver::field(const std::string& spec) {
    FieldRef ref;
    std::string rest = spec;
    Object* on = nullptr;
    // The last '#' splits the spec, so the designator before it may hold one in a name. That
    // designator can itself be a field: "A.b#C.d" reads d of the C on the object that A.b refers
    // to.
    if (auto hash = spec.rfind('#'); hash != std::string::npos) {
        on = &designate(spec.substr(0, hash));
        rest = spec.substr(hash + 1);
    }
    auto [comp, member] = splitDotted(*this, rest);
    auto [fieldName, index] = splitIndex(*this, member);
    if (on) {
        // An unknown class is told apart from an object that merely lacks the component, so a
        // misspelt name shows up as such.
        if (!ClassRegistry::get().find(comp)) fail("unknown component '" + comp + "'");
        ref.component = on->getByClass(comp);
        if (!ref.component) fail("'" + on->path() + "' has no " + comp);
    } else {
        ref.component = &instance(comp);
    }
    // The reference holds plain pointers to the live component, so use it before another frame can
    // destroy that component.
    ref.field = ref.component->classInfo().field(fieldName);
    if (!ref.field) fail(comp + " has no field '" + fieldName + "'");
    ref.index = index;
    return ref;
}

// ---- designators ---------------------------------------------------------------------------

Component& Driver::instance(const std::string& className) {
    if (!ClassRegistry::get().find(className)) fail("unknown component '" + className + "'");
    Component* active = nullptr;
    Component* any = nullptr;
    // An active instance ends the search, while an inactive one is only remembered. An active
    // instance among the kept objects therefore wins over an inactive one in the scene.
    auto look = [&](Object& o) {
        if (active) return;
        if (Component* c = o.getByClass(className)) {
            if (o.activeInHierarchy())
                active = c;
            else if (!any)
                any = c;
        }
    };
    engine_->scene().forEachObject(look);
    engine_->keptObjects().forEachObject(look);
    if (active) return *active;
    if (any) return *any;
    fail("no instance of " + className + " in the scene");
}

Object& Driver::designate(const std::string& d) {
    auto slash = d.rfind('/');
    // Only digits after the last slash make the child form, so "path:A/B" goes straight to
    // designateBase().
    bool childForm = slash != std::string::npos && allDigits(std::string_view(d).substr(slash + 1));
    if (!childForm) return designateBase(d);
    // A path or a tag may itself hold "/2": an object really named so wins.
    if (d.rfind("path:", 0) == 0 || d.rfind("tag:", 0) == 0) {
        // For "path:A/B/2" the whole path is tried first. Only if no such object exists does the
        // failure get swallowed here, and the text is read as child 2 of "path:A/B".
        try {
            return designateBase(d);
        } catch (const DriverError&) {
        }
    }
    // The recursion peels one number at a time: "comp:X/1/0" finds the object with X, takes its
    // child 1, then child 0 of that. Children count from 0.
    Object& parent = designate(d.substr(0, slash));
    size_t n = std::stoul(d.substr(slash + 1));
    if (n >= parent.children().size())
        fail("'" + parent.path() + "' has " + std::to_string(parent.children().size()) +
             " children, no child " + std::to_string(n));
    return *parent.children()[n];
}

// Looks up a designator without its child number. Paths and components are sought in the scene
// first, then among the kept objects.
Object& Driver::designateBase(const std::string& d) {
    if (d.rfind("tag:", 0) == 0) {
        if (Object* o = engine_->findWithTag(d.substr(4))) return *o;
        fail("no active object with tag '" + d.substr(4) + "'");
    }
    if (d.rfind("path:", 0) == 0) {
        std::string p = d.substr(5);
        if (Object* o = engine_->scene().findPath(p)) return *o;
        if (Object* o = engine_->keptObjects().findPath(p)) return *o;
        fail("no object at path '" + p + "'");
    }
    if (d.rfind("comp:", 0) == 0) {
        std::string className = d.substr(5);
        if (!ClassRegistry::get().find(className)) fail("unknown component '" + className + "'");
        Object* found = nullptr;
        // Stricter than instance(): the object must be active and the component enabled, and there
        // is no fallback to an inactive one.
        auto look = [&](Object& o) {
            if (found || !o.activeInHierarchy()) return;
            for (auto& c : o.components())
                if (c->className() == className && c->enabled()) {
                    found = &o;
                    return;
                }
        };
        engine_->scene().forEachObject(look);
        if (!found) engine_->keptObjects().forEachObject(look);
        if (found) return *found;
        fail("no active object carries an enabled " + className);
    }
    FieldRef ref = field(d);
    // These checks run from the kind of field to the index to its range, so that a null object at
    // the end can only mean an unset reference.
    if (!ref.field->object && !ref.field->objects) fail(d + " is not an object or component reference");
    if (ref.field->objects && !ref.index) fail(d + " is a list: name one element, " + d + "[0]");
    if (ref.index && !ref.field->objects) fail(d + " is not a list of objects");
    if (ref.index) {
        size_t size = ref.field->objects(*ref.component).size();
        if (*ref.index >= size)
            fail(d + " is past the end of the list (" + std::to_string(size) + " elements)");
    }
    if (Object* o = ref.object()) return *o;
    fail(d + " is not set");
}

// ---- the loop --------------------------------------------------------------------------------

Driver::Driver(double frameDt, std::ostream& out) : frameDt_(frameDt), out_(out) {
    registerAllDriverCommands();
    // The sink replaces the previous one and does not call it. It captures this, so the destructor
    // has to put the old sink back before the object is gone.
    previousSink_ = log::setSink([this](log::Level level, std::string_view text) {
        std::string line = std::string(log::levelPrefix(level)) + ": " + std::string(text);
        out_ << line << '\n' << std::flush;
        logLines_.push_back(std::move(line));
        // Dropping the oldest line shifts every index down by one, so the cursor steps back with
        // it to stay on the same line.
        if (logLines_.size() > kKeptLogLines) {
            logLines_.pop_front();
            if (logCursor_ > 0) --logCursor_;
        }
    });
}

Driver::~Driver() {
    log::setSink(previousSink_);
}

void Driver::setLogCursor(size_t at) {
    // Lines before the cursor can never be matched again: let them go.
    const size_t drop = std::min(at, logLines_.size());
    logLines_.erase(logLines_.begin(), logLines_.begin() + std::ptrdiff_t(drop));
    // Positions count from the oldest kept line. With 8 lines and at = 5, five are erased and the
    // cursor becomes 0, so an index from an earlier findLog() no longer holds.
    logCursor_ = at - drop;
}

size_t Driver::findLog(const std::string& text, size_t from) const {
    for (size_t i = from; i < logLines_.size(); ++i)
        if (logLines_[i].find(text) != std::string::npos) return i;
    return std::string::npos;
}

void Driver::print(const std::string& line) {
    out_ << line << '\n' << std::flush;
}

void Driver::step(int frames) {
    // A quit stops the remaining frames, and once quit_ is set a further call runs none.
    for (int i = 0; i < frames && !quit_; ++i) {
        if (realtime_)
            pacedStep();
        else
            engine_->frame(frameDt_);
        if (engine_->platform().quitRequested()) quit_ = true;
    }
}

void Driver::pacedStep() {
    using namespace std::chrono;
    // With a frame of 0.02 s the share is 20 ms. A delay of up to 80 ms is caught up by frames
    // that do not sleep; after a longer one lastFrame_ is set so that this sleep ends at once.
    auto share = duration_cast<steady_clock::duration>(duration<double>(frameDt_));
    auto now = steady_clock::now();
    // After a pause (a command that ran no frames) the pace starts again from now.
    if (lastFrame_ == steady_clock::time_point{} || now - lastFrame_ > 4 * share) lastFrame_ = now - share;
    std::this_thread::sleep_until(lastFrame_ + share);
    // Advances by one share and not to the current time, so late wake-ups do not add up.
    lastFrame_ += share;
    engine_->frame(frameDt_);
    if (engine_->platform().quitRequested()) quit_ = true;
}

// Splits at blanks outside quotes. Quotes do not end a word: a"b c"d is the single word ab cd.
std::vector<std::string> Driver::splitWords(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    std::string cur;
    bool inQuotes = false, have = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        if (inQuotes) {
            if (ch == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                cur += line[++i];
            else if (ch == '"')
                inQuotes = false;
            else
                cur += ch;
        } else if (ch == '"') {
            // Setting have here makes "" count as an empty argument instead of vanishing.
            inQuotes = have = true;
        } else if (ch == ' ' || ch == '\t' || ch == '\r') {
            if (have) words.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += ch;
            have = true;
        }
    }
    // The words read so far are still returned, so the caller must look at error before using
    // them.
    if (inQuotes) error = "unclosed quote";
    if (have) words.push_back(cur);
    return words;
}

void Driver::execute(const std::vector<std::string>& words) {
    if (words.empty()) return;
    auto it = commands().find(words[0]);
    if (it == commands().end()) fail("unknown command '" + words[0] + "' (help lists them)");
    const DriverCommandSpec& spec = it->second;
    DriverArgs args(words.begin() + 1, words.end());
    // Commands index their arguments without checking, relying on this test for the count.
    if (args.size() < spec.minArgs || args.size() > spec.maxArgs) fail("usage: " + spec.usage);
    spec.run(*this, args);
}

namespace {

enum class LineRead { Line, End, TooLong };

// One line, without its end; a line past the limit is not read further.
LineRead readLine(std::istream& in, std::string& line, size_t limit) {
    line.clear();
    for (char c; in.get(c);) {
        // The newline is tested before the limit, so a line of exactly limit bytes passes and one
        // byte more is refused.
        if (c == '\n') return LineRead::Line;
        if (line.size() >= limit) return LineRead::TooLong;
        line.push_back(c);
    }
    // A last line without a newline still counts as a line; only empty text at the end of the
    // stream means End.
    return line.empty() ? LineRead::End : LineRead::Line;
}

}  // namespace

int Driver::run(std::istream& script) {
    std::string line;
    int lineNo = 0;
    // A stream that fails (a folder given as the script, a read error) raises its error
    // here instead of reading as the end of the script.
    script.exceptions(std::ios::badbit);
    while (!quit_) {
        LineRead got = LineRead::End;
        try {
            got = readLine(script, line, kMaxLineBytes);
        } catch (const std::exception& e) {
            print("error: the script cannot be read after line " + std::to_string(lineNo) + ": " + e.what());
            return 3;
        }
        if (got == LineRead::End) break;
        // Blank and comment lines count too, so reported numbers match the script as an editor
        // shows it.
        ++lineNo;
        if (got == LineRead::TooLong) {
            print("error: script line " + std::to_string(lineNo) + " is longer than " +
                  std::to_string(kMaxLineBytes) + " bytes");
            return 3;
        }
        size_t first = line.find_first_not_of(" \t\r");
        // A '#' starts a comment only as the first mark of a line. Further along it belongs to the
        // words, as in D#Comp.field.
        if (first == std::string::npos || line[first] == '#') continue;
        std::string err;
        auto words = splitWords(line, err);
        try {
            // Raised inside the try, so an unclosed quote is printed and ends the run with 3 like
            // any failed command.
            if (!err.empty()) fail("line " + std::to_string(lineNo) + ": " + err);
            execute(words);
        } catch (const std::exception& e) {
            // DriverError does not derive from std::exception, so it needs its own handler below.
            // This one takes what the standard library or the engine throws out of a command.
            print(std::string("error: ") + e.what() + " (script line " + std::to_string(lineNo) + ")");
            return 3;
        } catch (const DriverError& e) {
            if (e.code == 4)
                print("error: expectation failed: " + e.message + " (script line " + std::to_string(lineNo) +
                      ")");
            else
                print("error: " + e.message);
            return e.code;
        }
    }
    // Reaching the end of the script and quitting early both count as success.
    return 0;
}

}  // namespace sky::app
