// The driver's core in-process: designators, fields on a named object, the arity check of
// the command table, settle and the setpref warning.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/Driver.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Web.h"
#include "support/EngineFixture.h"
#include "support/HttpTestServer.h"

using namespace sky;

namespace {

// A component with the kinds of reference a journey names: one object, a list of them.
class Holder : public Component {
    SKY_COMPONENT(Holder)
  public:
    Ref<Object> target;
    std::vector<Ref<Object>> items;
    std::string label = "held";
    bool done = false;
};
// Scripts reach the fields by the names given here, as in Holder.label or Holder.items[1].
SKY_DESCRIBE(Holder) {
    c.field("target", &Holder::target).field("items", &Holder::items).field("label", &Holder::label);
    c.field("done", &Holder::done);
}

// Builds Root with children A and B, and B0 and B1 below B. Root and B0 both carry a Holder,
// labelled "held" and "inner", so a test can tell from the label which of the two a designator
// reached.
class DriverCore : public skytest::EngineFixture {
  protected:
    void SetUp() override {
        ClassRegistry::get().add<Holder>();
        EngineFixture::SetUp();
        Object& root = make("Root");
        holder = &root.add<Holder>();
        Object& a = make("A", &root);
        Object& b = make("B", &root);
        make("B0", &b).add<Holder>().label = "inner";
        make("B1", &b);
        // items[0] is A and items[1] is B. `target` stays unset on purpose of the cases that
        // expect "is not set" and null; a test that needs it sets it itself.
        holder->items = {Ref<Object>(&a), Ref<Object>(&b)};
    }

    struct Result {
        int status;
        std::string out;
    };
    // Each call makes a new Driver on the same engine: changes to the scene carry over from one
    // call to the next, while whatever the driver itself remembers starts afresh. A test that
    // needs one driver across several scripts builds its own.
    Result play(const std::string& script) {
        std::ostringstream out;
        app::Driver d(1.0 / 60.0, out);
        d.attach(engine());
        std::istringstream in(script);
        int status = d.run(in);
        return {status, out.str()};
    }

    Holder* holder = nullptr;
};

// A designator may go on from an object to its children by index: Holder.items[1] is B, and /0
// after it is B's first child, B0. In a path, indexes and names mix, so Root/1/0 takes child 1 (B)
// and then child 0 (B0).
TEST_F(DriverCore, DesignatorsNameTheObjectsJourneysMean) {
    struct Case {
        const char* designator;
        const char* path;
    } cases[] = {
        {"Holder.items[0]", "Root/A"},      {"Holder.items[1]/0", "Root/B/B0"},
        {"Holder.items[1]/1", "Root/B/B1"}, {"path:Root/1/0", "Root/B/B0"},
        {"path:Root/B/B1", "Root/B/B1"},    {"comp:Holder", "Root"},
    };
    for (auto& c : cases) {
        Result r = play(std::string("dump ") + c.designator + "\n");
        EXPECT_EQ(r.status, 0) << c.designator << "\n" << r.out;
        // The closing quote is part of the search, so "Root/B" could not pass for "Root/B/B0".
        EXPECT_NE(r.out.find(std::string("\"path\":\"") + c.path + "\""), std::string::npos)
            << c.designator << "\n"
            << r.out;
    }
    // A reference set while the game runs is followed at once.
    holder->target = &*scene().findPath("Root/B/B1");
    EXPECT_EQ(play("expect-dump Holder.target path Root/B/B1\n").status, 0);
    // comp: passes over a switched-off instance to the next enabled one.
    holder->setEnabled(false);
    // With Root's Holder off, the one on B0 is the only enabled instance left.
    Result r = play("dump comp:Holder\n");
    EXPECT_NE(r.out.find("\"path\":\"Root/B/B0\""), std::string::npos) << r.out;
}

// Each case ends with 3, the status for a command that cannot be carried out, and a message of its
// own. The last two differ in kind: Nothing is no known class, while Button is a known one that no
// object in this scene carries.
TEST_F(DriverCore, DesignatorsThatNameNothingSayWhy) {
    struct Case {
        const char* designator;
        const char* error;
    } cases[] = {
        {"Holder.items[2]", "past the end of the list (2 elements)"},
        {"Holder.items", "is a list: name one element"},
        {"Holder.label", "is not an object or component reference"},
        {"Holder.target", "Holder.target is not set"},
        {"Holder.items[x]", "expected name[INDEX]"},
        {"path:Root/5", "'Root' has 2 children, no child 5"},
        {"Holder.items[0]/0", "'Root/A' has 0 children"},
        {"comp:Nothing", "unknown component 'Nothing'"},
        {"comp:Button", "no active object carries an enabled Button"},
    };
    for (auto& c : cases) {
        Result r = play(std::string("dump ") + c.designator + "\n");
        EXPECT_EQ(r.status, 3) << c.designator << "\n" << r.out;
        EXPECT_NE(r.out.find(c.error), std::string::npos) << c.designator << "\n" << r.out;
    }
}

// The part after # picks a component field on the object named before it: Holder.items[1]/0 is B0,
// whose label is "inner", while plain Holder.label reads the one on Root, "held". An object
// reference is printed as its path, an unset one as null.
TEST_F(DriverCore, GetReadsAFieldOfTheComponentOnANamedObject) {
    Result r = play(
        "get Holder.items[1]/0#Holder.label\n"
        "get Holder.items[1]\n"
        "get Holder.target\n"
        "expect-get Holder.items[1]/0#Holder.label inner\n"
        "expect-get Holder.label held\n");
    EXPECT_EQ(r.status, 0) << r.out;
    for (const char* line : {"Holder.items[1]/0#Holder.label = \"inner\"", "Holder.items[1] = \"Root/B\"",
                             "Holder.target = null"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

    // A value that was read but differs gives 4; a component or field that is not there to read
    // gives 3.
    struct Case {
        const char* script;
        int status;
        const char* line;
    } cases[] = {
        {"expect-get Holder.items[1]/0#Holder.label held\n", 4, "is \"inner\", expected held"},
        {"get Holder.items[0]#Holder.label\n", 3, "'Root/A' has no Holder"},
        {"get Holder.items[1]/0#Holder.nothing\n", 3, "Holder has no field 'nothing'"},
    };
    for (auto& c : cases) {
        Result e = play(c.script);
        EXPECT_EQ(e.status, c.status) << c.script << e.out;
        EXPECT_NE(e.out.find(c.line), std::string::npos) << c.script << e.out;
    }
}

// A field can be reached in full, as fields.Holder.label, or by its bare name, as label. The list
// is expected as compact JSON, so its inner quotes are escaped for the script's own word
// splitting.
TEST_F(DriverCore, DumpShowsEveryComponentsFields) {
    Result r = play(
        "expect-dump path:Root fields.Holder.label held\n"
        "expect-dump path:Root label held\n"
        R"(expect-dump path:Root fields.Holder.items "[\"Root/A\",\"Root/B\"]")"
        "\n"
        "expect-dump path:Root components.Holder true\n");
    EXPECT_EQ(r.status, 0) << r.out;
}

// A text the script cannot know in advance is expected by its shape.
TEST_F(DriverCore, ExpectMatchTakesTheWholeTextByItsShape) {
    // The label is "held". A * takes a run of characters and ? exactly one, so "held?" fails for
    // want of a fifth letter. # does not accept the letter e, which fails "h#ld". "hel" fails
    // because the shape must cover the whole text, not just its beginning.
    struct Case {
        const char* shape;
        int status;
    } cases[] = {
        {"held", 0}, {"h*", 0},    {"?eld", 0}, {"h*d", 0}, {"*", 0}, {"*l*", 0},
        {"hel", 4},  {"held?", 4}, {"h#ld", 4}, {"*x*", 4}, {"", 4},
    };
    for (auto& c : cases) {
        // The quotes keep the empty shape as an argument of its own. Without them that case would
        // end with 3 for a missing argument, not 4 for a mismatch.
        Result r = play(std::string("expect-match path:Root label \"") + c.shape + "\"\n");
        EXPECT_EQ(r.status, c.status) << c.shape << r.out;
    }
    // Here # takes the first character of the number. In the second line ? has used that one up,
    // and what follows is nothing that # accepts.
    EXPECT_EQ(play("expect-match path:Root position.0 \"#*\"\n").status, 0);
    EXPECT_EQ(play("expect-match path:Root position.0 \"?#*\"\n").status, 4);
}

// Both too few and too many arguments are refused with the usage line: teleport wants four and
// gets three, scene wants none and gets one.
TEST_F(DriverCore, TheTableChecksEveryCommandsArgumentCount) {
    struct Case {
        const char* script;
        const char* line;
    } cases[] = {
        {"frames\n", "error: usage: frames N"},
        {"frames 1 2\n", "error: usage: frames N"},
        {"scene now\n", "error: usage: scene"},
        {"teleport path:Root 1 2\n", "error: usage: teleport D X Y Z"},
        {"expect-dump path:Root label\n", "error: usage: expect-dump D KEY VALUE"},
    };
    for (auto& c : cases) {
        Result r = play(c.script);
        EXPECT_EQ(r.status, 3) << c.script << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.script << r.out;
    }
}

// A long run (hours of free mode) keeps only what log expectations can still look at.
TEST_F(DriverCore, LogIsKeptOnlyFromTheLastMarkAndBounded) {
    // One driver is kept for both scripts below, since the log it holds has to survive from the
    // first run to the second.
    std::ostringstream out;
    app::Driver d(1.0 / 60.0, out);
    d.attach(engine());
    // Ten lines more than the limit are logged, so the oldest ten must go. The newest is number
    // kKeptLogLines + 9, counting from 0, and must still be found.
    for (size_t i = 0; i < app::Driver::kKeptLogLines + 10; ++i) log::info("line " + std::to_string(i));
    EXPECT_EQ(d.logSize(), app::Driver::kKeptLogLines);
    EXPECT_NE(d.findLog("line " + std::to_string(app::Driver::kKeptLogLines + 9), 0), std::string::npos);
    // The lines logged so far all contain "line", so expect-no-log passes only because the mark
    // dropped them.
    std::istringstream script("mark\nexpect-no-log line\n");
    EXPECT_EQ(d.run(script), 0) << out.str();
    EXPECT_EQ(d.logSize(), 0u);
    log::info("after the mark");
    // The same text is first expected and then denied: a match uses up its line, so the second
    // command finds nothing.
    std::istringstream more("expect-log \"after the mark\"\nexpect-no-log \"after the mark\"\n");
    EXPECT_EQ(d.run(more), 0) << out.str();
    EXPECT_EQ(d.logSize(), 0u) << "matched lines are let go too";
}

TEST_F(DriverCore, SettleWaitsInWallTimeForADownloadAndGivesUpAtItsLimit) {
    sky::test::HttpTestServer server;
    server.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        server.pause(300);
        res.set_content("done", "text/plain");
    });
    // Pauses far longer than the 0.3 s that settle is given below, so the request is still open
    // when the limit is reached.
    server.server().Get("/stuck", [&](const httplib::Request&, httplib::Response& res) {
        server.pause(5000);
        res.set_content("late", "text/plain");
    });
    server.start();
    engine().web().setLoopbackOnly(true);

    auto slow = engine().web().get(server.url("/slow"));
    // Ten seconds is only the upper limit; the download has to be finished when settle returns,
    // with no frames run in between by the test.
    Result r = play("settle 10\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(slow->done());
    EXPECT_EQ(slow->text(), "done");

    auto stuck = engine().web().get(server.url("/stuck"));
    auto started = std::chrono::steady_clock::now();
    r = play("settle 0.3\n");
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("settle: background work still in flight after 0.3 s of wall time"),
              std::string::npos)
        << r.out;
    // Only a lower bound is checked: settle may not give up early, and a slow machine cannot fail
    // the test by taking longer.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_FALSE(stuck->done());
    server.stop();
}

// The wall-clock bound sits 50 ms below the nominal 30 / 60 = 0.5 s to leave room for timer
// rounding. There is no upper bound, so a loaded machine still passes.
TEST_F(DriverCore, RealtimeFramesKeepPaceWithTheWallClock) {
    std::ostringstream out;
    app::Driver d(1.0 / 60.0, out);
    d.attach(engine());
    d.setRealtime(true);
    auto started = std::chrono::steady_clock::now();
    std::istringstream in("frames 30\n");
    EXPECT_EQ(d.run(in), 0) << out.str();
    // Thirty frames of 1/60 s take half a second of wall time, not a millisecond.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(450));
}

TEST_F(DriverCore, SetprefSaysSoWhenTheValueDidNotReachTheDisk) {
    Result ok = play("setpref Coins 5\nexpect-no-log \"not saved to disk\"\n");
    EXPECT_EQ(ok.status, 0) << ok.out;

    // A folder where the store file should be: nothing can be saved.
    skytest::TempDir data;
    // A folder of that name blocks the path whatever rights the user has, so the test also holds
    // when run as root, where a read-only folder would not stop a write.
    std::filesystem::create_directories(data.path() / "progress.db");
    EngineConfig cfg;
    cfg.dataDir = data.path();
    cfg.assetDir = skytest::gameAssets();
    cfg.headless = true;
    // A second engine beside the fixture's. The config is moved into it, so `cfg` must not be read
    // after this line.
    Engine broken(std::move(cfg));
    std::ostringstream out;
    app::Driver d(1.0 / 60.0, out);
    d.attach(broken);
    std::istringstream in(
        "setpref Coins 5\nexpect-log \"warning: setpref Coins 5: not saved to disk\"\npref Coins\n");
    // A failed save is a warning, not a failed command: the script still ends with 0, and pref
    // reads back the 5 that was set.
    EXPECT_EQ(d.run(in), 0) << out.str();
    EXPECT_NE(out.str().find("pref Coins 5"), std::string::npos) << out.str();
}

// Needs no engine: the commands are registered first, then read from the table. Every command must
// have its usage in the help after two spaces, a non-empty description and a mention in the
// README.
TEST(DriverHelp, ListsEveryCommandWithItsUsageAndTheReadmeDocumentsEach) {
    app::registerAllDriverCommands();
    std::string help = app::driverHelp();
    std::ifstream in(std::filesystem::path(SKY_TEST_DIR).parent_path() / "README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    for (auto* c : app::driverCommands()) {
        EXPECT_NE(help.find("  " + c->usage), std::string::npos) << c->name;
        EXPECT_FALSE(c->about.empty()) << c->name << " has no line for help";
        // The README's table names each command in backticks at the start of a cell.
        EXPECT_NE(readme.str().find("`" + c->name), std::string::npos)
            << c->name << " is missing from README.md";
    }
}

}  // namespace
