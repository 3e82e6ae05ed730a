#include "engine/platform/ProgressStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("skyshift-progress-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // Tests lock folders; unlock every one or remove_all cannot get in.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

class LogCapture {
  public:
    LogCapture() {
        previous_ = log::setSink([this](log::Level level, std::string_view text) {
            lines_.emplace_back(level, std::string(text));
        });
    }
    ~LogCapture() { log::setSink(std::move(previous_)); }

    std::vector<std::string> at(log::Level level) const {
        std::vector<std::string> out;
        for (const auto& [l, text] : lines_)
            if (l == level) out.push_back(text);
        return out;
    }
    size_t size() const { return lines_.size(); }

  private:
    log::Sink previous_;
    std::vector<std::pair<log::Level, std::string>> lines_;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Raw SQL on a database file, to set up what another program (or a damaged disk) left.
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("progress.db.corrupt-", 0) == 0) out.push_back(entry.path());
    }
    return out;
}

// Another copy of the game (or a tool) with its own connection to the store.
class OtherCopy {
  public:
    // Waits for locks as the game's own store does; without it a commit that meets the
    // store's read lock fails at once and the test would hang on timing.
    explicit OtherCopy(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~OtherCopy() { sqlite3_close(db_); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    int run(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

  private:
    sqlite3* db_ = nullptr;
};

int32_t rawValue(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
    int32_t value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Runs body in a child process that ends without destructors (or is killed by the body);
// returns the raw wait status.
int inChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(ProgressStoreTest, AbsentKeyReadsZeroOrTheFallback) {
    TempDir dir;
    ProgressStore store(dir.path());
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.file(), dir.path() / "progress.db");
    EXPECT_EQ(store.read("TotalEarning"), 0);
    EXPECT_EQ(store.read("TotalEarning", 250), 250);
    EXPECT_FALSE(store.has("TotalEarning"));

    store.write("TotalEarning", 0);
    EXPECT_TRUE(store.has("TotalEarning"));
    EXPECT_EQ(store.read("TotalEarning", 250), 0);  // a stored 0 is not absent
}

TEST(ProgressStoreTest, ValuesSurviveReopeningAndTheLastWriteWins) {
    const std::vector<std::pair<std::string, int32_t>> values = {
        {"TotalEarning", 250},
        {"SelectedMode", 2},
        {"Lowest", std::numeric_limits<int32_t>::min()},
        {"Highest", std::numeric_limits<int32_t>::max()},
        {"Negative", -1},
    };
    TempDir dir;
    {
        ProgressStore store(dir.path() / "not" / "yet" / "there");
        for (const auto& [key, value] : values) store.write(key, value ^ 7);
        for (const auto& [key, value] : values) store.write(key, value);
        for (const auto& [key, value] : values) EXPECT_EQ(store.read(key), value) << key;
    }
    LogCapture log;
    ProgressStore reopened(dir.path() / "not" / "yet" / "there");
    for (const auto& [key, value] : values) EXPECT_EQ(reopened.read(key, 12345), value) << key;
    EXPECT_EQ(log.size(), 0u);
}

TEST(ProgressStoreTest, KilledProcessLosesNothingThatWasWritten) {
    TempDir dir;
    int status = inChild([&] {
        ProgressStore store(dir.path());
        for (int i = 0; i < 20; ++i) store.write("Coin" + std::to_string(i), i);
        store.write("TotalEarning", 1234);
        ::kill(::getpid(), SIGKILL);
        return 99;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Proof that the writes were still only in the log, not tidied up by a clean close.
    EXPECT_TRUE(fs::exists(dir.path() / "progress.db-wal"));

    ProgressStore store(dir.path());
    EXPECT_EQ(store.read("TotalEarning"), 1234);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(store.read("Coin" + std::to_string(i), -1), i);
}

// Saves only append to the log (a checkpoint syncs the disk twice, too long for a frame);
// checkpoint() folds it into the file. Either way a kill loses nothing written.
TEST(ProgressStoreTest, SavesLeaveTheFileAloneUntilACheckpointAndAKillLosesNothing) {
    constexpr int kSaves = 600;  // well past the pages at which SQLite would checkpoint by itself
    for (bool checkpointFirst : {false, true}) {
        SCOPED_TRACE(checkpointFirst ? "checkpointed, then killed" : "killed with everything in the log");
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        int status = inChild([&] {
            ProgressStore store(dir.path());
            const auto before = fs::file_size(file);
            for (int i = 0; i < kSaves; ++i) store.write("Coin" + std::to_string(i), i);
            store.write("TotalEarning", 4321);
            if (fs::file_size(file) != before) return 1;  // a save checkpointed
            if (checkpointFirst) {
                store.checkpoint();
                if (fs::file_size(file) <= before) return 2;  // the checkpoint did not fold the log in
            }
            ::kill(::getpid(), SIGKILL);
            return 99;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child returned " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        LogCapture log;
        ProgressStore store(dir.path());
        EXPECT_EQ(store.read("TotalEarning"), 4321);
        int wrong = 0;
        for (int i = 0; i < kSaves; ++i) wrong += store.read("Coin" + std::to_string(i), -1) != i;
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(log.size(), 0u);
    }
}

TEST(ProgressStoreTest, KeysAreCaseSensitiveAndOddTextIsStoredSafely) {
    const std::vector<std::string> keys = {
        "Vehicle0",
        "vehicle0",
        "VEHICLE0",
        "it's \"quoted\"",
        "x'); DROP TABLE progress; --",
        "100%_like*",
        "Ünïcødé ключ 🚀",
        "",
        "nul",
        std::string("nul\0inside", 10),
    };
    TempDir dir;
    {
        ProgressStore store(dir.path());
        for (size_t i = 0; i < keys.size(); ++i) store.write(keys[i], static_cast<int32_t>(i) + 1);
    }
    ProgressStore store(dir.path());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store.read(keys[i]), static_cast<int32_t>(i) + 1) << i;
    EXPECT_FALSE(store.has("vEHICLE0"));
}

TEST(ProgressStoreTest, EraseAllClearsMemoryAndDisk) {
    TempDir dir;
    {
        ProgressStore store(dir.path());
        store.write("Tutorial", 1);
        store.write("Sound", 1);
        store.eraseAll();
        EXPECT_FALSE(store.has("Tutorial"));
        store.write("Music", 1);
    }
    ProgressStore store(dir.path());
    EXPECT_FALSE(store.has("Tutorial"));
    EXPECT_FALSE(store.has("Sound"));
    EXPECT_EQ(store.read("Music"), 1);
}

struct UnreadableCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* reason;  // part of the log line
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgressStoreUnreadableTest : public testing::TestWithParam<UnreadableCase> {};

TEST_P(ProgressStoreUnreadableTest, FileIsMovedAsideAndAFreshStoreWorks) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    GetParam().make(file);
    const std::string original = readFile(file);
    const bool hadLog = fs::exists(dir.path() / "progress.db-wal");
    const std::string originalLog = hadLog ? readFile(dir.path() / "progress.db-wal") : "";
    {
        LogCapture log;
        ProgressStore store(dir.path());
        ASSERT_EQ(log.at(log::Level::Error).size(), 1u);
        EXPECT_EQ(log.size(), 1u);
        const std::string line = log.at(log::Level::Error)[0];

        // The store's companions (-wal, -shm) travel with it under the same new name.
        std::vector<fs::path> aside;
        for (const fs::path& p : asideFiles(dir.path())) {
            const std::string name = p.string();
            if (!name.ends_with("-wal") && !name.ends_with("-shm")) aside.push_back(p);
        }
        ASSERT_EQ(aside.size(), 1u);
        const fs::path moved = aside[0];
        EXPECT_EQ(readFile(moved), original);
        if (hadLog) {
            EXPECT_EQ(readFile(moved.string() + "-wal"), originalLog);
        }
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find("moved it to " + moved.string()), std::string::npos) << line;
        EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;

        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.has("TotalEarning"));
        store.write("TotalEarning", 77);
    }
    LogCapture log;
    ProgressStore store(dir.path());
    EXPECT_EQ(store.read("TotalEarning"), 77);
    EXPECT_EQ(log.size(), 0u);
}

const UnreadableCase kUnreadableCases[] = {
    {"Garbage",
     [](const fs::path& file) {
         std::string bytes;
         for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) % 256));
         writeFile(file, bytes);
         writeFile(file.string() + "-wal", "stale log bytes");
     },
     "not a SQLite database"},
    {"ShortText", [](const fs::path& file) { writeFile(file, "hello, progress\n"); },
     "not a SQLite database"},
    {"DamagedPage",
     [](const fs::path& file) {
         {
             ProgressStore store(file.parent_path());
             for (int i = 0; i < 50; ++i) store.write("Key" + std::to_string(i), i);
         }
         std::string bytes = readFile(file);
         ASSERT_GT(bytes.size(), 8192u);
         for (size_t i = 4096; i < 8192; ++i) bytes[i] = '\xab';
         writeFile(file, bytes);
     },
     "malformed"},
    {"ForeignDatabase",
     [](const fs::path& file) {
         runSql(file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
     },
     "another program"},
    {"SameTableWithoutOurMark",
     [](const fs::path& file) {
         runSql(file,
                "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER); INSERT INTO progress "
                "VALUES('TotalEarning', 5);");
     },
     "another program"},
};

INSTANTIATE_TEST_SUITE_P(Files, ProgressStoreUnreadableTest, testing::ValuesIn(kUnreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After a downgrade the newer game's file must come back intact when it is installed again.
TEST(ProgressStoreTest, NewerVersionsFileIsReadWhereItCanBeButNeverTouched) {
    struct Case {
        const char* name;
        const char* sql;  // turns our store into a newer version's
        int32_t earning;  // what this version can still read
    };
    const Case cases[] = {
        {"SameTable", "PRAGMA user_version = 9;", 5},
        {"ChangedTable", "ALTER TABLE progress RENAME TO progress_v2; PRAGMA user_version = 2;", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        ProgressStore(dir.path()).write("TotalEarning", 5);
        runSql(file, c.sql);
        const std::string original = readFile(file);
        {
            LogCapture log;
            ProgressStore store(dir.path());
            ASSERT_EQ(log.size(), 1u);
            ASSERT_EQ(log.at(log::Level::Warning).size(), 1u);
            EXPECT_NE(log.at(log::Level::Warning)[0].find("newer version"), std::string::npos);
            EXPECT_FALSE(store.persistent());
            EXPECT_EQ(store.read("TotalEarning"), c.earning);
            EXPECT_FALSE(store.write("TotalEarning", 6));
            EXPECT_EQ(store.read("TotalEarning"), 6);
            store.eraseAll();
        }
        EXPECT_EQ(readFile(file), original);
        EXPECT_TRUE(asideFiles(dir.path()).empty());
    }
}

// Clears the immutable flag it set, or TempDir could not clean up.
class ImmutableFile {
  public:
    explicit ImmutableFile(const fs::path& path) : path_(path) { set_ = setFlag(true); }
    ~ImmutableFile() {
        if (set_) setFlag(false);
    }
    bool set() const { return set_; }

  private:
    bool setFlag(bool on) {
        int fd = ::open(path_.c_str(), O_RDONLY);
        int flags = 0;
        bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0) ::close(fd);
        return ok;
    }
    fs::path path_;
    bool set_ = false;
};

TEST(ProgressStoreTest, StoreWhoseLogCannotMoveStaysTogetherWithIt) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    writeFile(file, std::string(4096, '\x5a'));
    writeFile(file.string() + "-wal", "stale log bytes");
    ImmutableFile pinned(file.string() + "-wal");
    if (!pinned.set()) GTEST_SKIP() << "cannot pin a file in place here";
    {
        LogCapture log;
        ProgressStore store(dir.path());
        ASSERT_EQ(log.at(log::Level::Error).size(), 1u);
        EXPECT_NE(log.at(log::Level::Error)[0].find("could not be moved aside"), std::string::npos);
        EXPECT_FALSE(store.persistent());
        store.write("TotalEarning", 3);
        EXPECT_EQ(store.read("TotalEarning"), 3);
    }
    // No fresh store was started beside the stale log, and the damaged one was not split up.
    EXPECT_EQ(readFile(file), std::string(4096, '\x5a'));
    EXPECT_EQ(readFile(file.string() + "-wal"), "stale log bytes");
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

TEST(ProgressStoreTest, BadRowsAreSkippedWithAWarningAndTheRestIsKept) {
    struct BadRow {
        const char* key;
        const char* sqlValue;
        const char* reason;
    };
    const BadRow badRows[] = {
        {"Text", "'abc'", "not an integer"},
        {"Real", "3.5", "not an integer"},
        {"Blob", "x'00ff'", "not an integer"},
        {"TooBig", "2147483648", "outside the 32-bit range"},
        {"TooSmall", "-2147483649", "outside the 32-bit range"},
    };
    TempDir dir;
    {
        ProgressStore store(dir.path());
        store.write("TotalEarning", 900);
        store.write("Tutorial", 1);
    }
    for (const BadRow& row : badRows) {
        runSql(dir.path() / "progress.db",
               std::string("INSERT INTO progress VALUES('") + row.key + "', " + row.sqlValue + ");");
    }
    {
        LogCapture log;
        ProgressStore store(dir.path());
        EXPECT_EQ(store.read("TotalEarning"), 900);
        EXPECT_EQ(store.read("Tutorial"), 1);
        EXPECT_TRUE(log.at(log::Level::Error).empty());
        const std::vector<std::string> warnings = log.at(log::Level::Warning);
        ASSERT_EQ(warnings.size(), std::size(badRows));
        for (size_t i = 0; i < std::size(badRows); ++i) {
            EXPECT_FALSE(store.has(badRows[i].key)) << badRows[i].key;
            EXPECT_EQ(store.read(badRows[i].key, -5), -5);
            bool found = false;
            for (const std::string& line : warnings) {
                found = found || (line.find(std::string("\"") + badRows[i].key + "\"") != std::string::npos &&
                                  line.find(badRows[i].reason) != std::string::npos);
            }
            EXPECT_TRUE(found) << badRows[i].key;
        }
        EXPECT_TRUE(asideFiles(dir.path()).empty());
        store.write("Text", 3);  // a write repairs the row
    }
    LogCapture log;
    ProgressStore store(dir.path());
    EXPECT_EQ(store.read("Text"), 3);
    EXPECT_EQ(log.at(log::Level::Warning).size(), std::size(badRows) - 1);
}

struct UnwritableCase {
    const char* name;
    // Returns the data folder to give the store, or an empty path when this machine cannot
    // produce the situation.
    std::function<fs::path(const fs::path& tmp)> make;
    int32_t earlierCash = 0;  // what an earlier run left readable there
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgressStoreUnwritableTest : public testing::TestWithParam<UnwritableCase> {};

TEST_P(ProgressStoreUnwritableTest, RunsFromMemoryAndSaysSoOnce) {
    TempDir dir;
    const fs::path dataDir = GetParam().make(dir.path());
    if (dataDir.empty()) GTEST_SKIP() << "permissions do not stop writes here (running as root)";

    LogCapture log;
    ProgressStore store(dataDir);
    EXPECT_FALSE(store.persistent());
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(log.at(log::Level::Warning).size(), 1u);
    EXPECT_NE(log.at(log::Level::Warning)[0].find("memory only"), std::string::npos);
    EXPECT_EQ(store.read("TotalEarning"), GetParam().earlierCash);

    store.write("TotalEarning", 40);
    store.write("TotalEarning", 41);
    EXPECT_EQ(store.read("TotalEarning"), 41);
    store.eraseAll();
    EXPECT_FALSE(store.has("TotalEarning"));
    EXPECT_EQ(log.size(), 1u);
}

const UnwritableCase kUnwritableCases[] = {
    {"ReadOnlyFolder",
     [](const fs::path& tmp) {
         fs::path folder = tmp / "locked";
         ProgressStore(folder).write("TotalEarning", 321);
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         // Root writes through permission bits; the path cases below cover it there.
         std::ofstream probe(folder / "probe");
         return probe ? fs::path() : folder;
     },
     321},
    {"FileWhereTheFolderShouldBe",
     [](const fs::path& tmp) {
         writeFile(tmp / "data", "x");
         return tmp / "data";
     }},
    {"FolderUnderARegularFile",
     [](const fs::path& tmp) {
         writeFile(tmp / "file", "x");
         return tmp / "file" / "sub";
     }},
    {"FolderWhereTheFileShouldBe",
     [](const fs::path& tmp) {
         fs::create_directories(tmp / "data" / "progress.db");
         return tmp / "data";
     }},
};

INSTANTIATE_TEST_SUITE_P(Folders, ProgressStoreUnwritableTest, testing::ValuesIn(kUnwritableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressStoreTest, RemovedFileIsWrittenBackFromMemory) {
    TempDir dir;
    {
        ProgressStore store(dir.path());
        store.write("TotalEarning", 10);
        store.write("Tutorial", 1);
        LogCapture log;
        fs::remove_all(dir.path());
        store.write("TotalEarning", 11);
        store.write("Sound", 1);
        EXPECT_EQ(log.at(log::Level::Error).size(), 1u);
        EXPECT_EQ(log.size(), 1u);
        EXPECT_TRUE(store.persistent());
    }
    ProgressStore store(dir.path());
    EXPECT_EQ(store.read("TotalEarning"), 11);
    EXPECT_EQ(store.read("Tutorial"), 1);
    EXPECT_EQ(store.read("Sound"), 1);
}

// A user backs the store up by moving it away while the game runs: erasing must not reach it.
TEST(ProgressStoreTest, EraseAllLeavesAStoreMovedAwayAlone) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    {
        ProgressStore store(dir.path());
        store.write("TotalEarning", 10);
        fs::rename(file, dir.path() / "backup.db");
        fs::rename(file.string() + "-wal", dir.path() / "backup.db-wal");
        LogCapture log;
        store.eraseAll();
        EXPECT_FALSE(store.has("TotalEarning"));
        EXPECT_EQ(log.at(log::Level::Error).size(), 1u);
        EXPECT_TRUE(store.persistent());
    }
    EXPECT_EQ(rawValue(dir.path() / "backup.db", "TotalEarning"), 10);
    EXPECT_FALSE(ProgressStore(dir.path()).has("TotalEarning"));
}

// Two copies of the game started on a new data folder: the other one creates the store
// while this one is between looking at the empty file and creating it.
TEST(ProgressStoreTest, SecondCopyCreatingTheStoreAtTheSameTimeDoesNoHarm) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    OtherCopy other(file);
    ASSERT_EQ(other.run("BEGIN IMMEDIATE"), SQLITE_OK);
    std::thread creator([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other.run(
            "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
            "PRAGMA application_id = 1399552339; PRAGMA user_version = 1; COMMIT;"
            "INSERT INTO progress VALUES('Coins', 500);");
    });
    LogCapture log;
    {
        ProgressStore store(dir.path());
        creator.join();
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(store.write("Tutorial", 1));
    }
    EXPECT_EQ(log.size(), 0u);
    EXPECT_TRUE(asideFiles(dir.path()).empty());
    ProgressStore store(dir.path());
    EXPECT_EQ(store.read("Coins"), 500);
    EXPECT_EQ(store.read("Tutorial"), 1);
}

TEST(ProgressStoreTest, StoreLockedAtStartIsOpenedAtTheNextSave) {
    TempDir dir;
    auto other = std::make_unique<OtherCopy>(dir.path() / "progress.db");
    ASSERT_EQ(other->run("BEGIN EXCLUSIVE"), SQLITE_OK);
    LogCapture log;
    {
        ProgressStore store(dir.path());
        ASSERT_EQ(log.at(log::Level::Warning).size(), 1u);
        EXPECT_NE(log.at(log::Level::Warning)[0].find("locked"), std::string::npos);
        EXPECT_FALSE(store.persistent());
        other.reset();
        EXPECT_TRUE(store.write("Tutorial", 1));
        EXPECT_TRUE(store.persistent());
    }
    EXPECT_TRUE(log.at(log::Level::Error).empty());
    EXPECT_TRUE(asideFiles(dir.path()).empty());
    EXPECT_EQ(ProgressStore(dir.path()).read("Tutorial"), 1);
}

// The last save of a session meets another copy's lock: closing the store saves it.
TEST(ProgressStoreTest, SaveThatMetALockIsMadeAtClose) {
    struct Case {
        const char* name;
        std::function<bool(ProgressStore&)> change;
        int32_t level;  // read after a restart
    };
    const Case cases[] = {
        {"Write", [](ProgressStore& s) { return s.write("Level", 7); }, 7},
        {"EraseAll",
         [](ProgressStore& s) {
             s.eraseAll();
             return s.persistent();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ProgressStore(dir.path()).write("Level", 1);
        OtherCopy other(dir.path() / "progress.db");
        ASSERT_EQ(other.run("BEGIN IMMEDIATE"), SQLITE_OK);
        {
            LogCapture log;
            ProgressStore store(dir.path());
            EXPECT_FALSE(c.change(store));
            EXPECT_FALSE(store.persistent());
            EXPECT_EQ(store.read("Level"), c.level);
            EXPECT_EQ(log.at(log::Level::Error).size(), 1u);
            ASSERT_EQ(other.run("COMMIT"), SQLITE_OK);
        }
        EXPECT_EQ(ProgressStore(dir.path()).read("Level"), c.level);
    }
}

TEST(ProgressStoreTest, FullDiskKeepsValuesInMemoryAndCatchesUpLater) {
    TempDir dir;
    // A file-size limit in a child stands in for a full disk: appends to the log fail.
    int status = inChild([&] {
        int faults = 0;
        ProgressStore store(dir.path());
        store.write("TotalEarning", 1);
        struct rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tight = old;
        tight.rlim_cur = fs::file_size(dir.path() / "progress.db-wal");
        ::setrlimit(RLIMIT_FSIZE, &tight);

        int errors = 0;
        auto previous =
            log::setSink([&](log::Level level, std::string_view) { errors += level == log::Level::Error; });
        store.write("TotalEarning", 2);
        store.write("Sound", 1);
        if (store.read("TotalEarning") != 2 || store.read("Sound") != 1) faults |= 1;
        if (store.persistent()) faults |= 2;
        if (errors != 1) faults |= 4;

        ::setrlimit(RLIMIT_FSIZE, &old);
        store.write("Music", 1);
        if (!store.persistent()) faults |= 8;
        log::setSink(std::move(previous));
        return faults;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "fault bits (1 memory, 2 persistent, 4 one error, 8 caught up)";

    ProgressStore store(dir.path());
    EXPECT_EQ(store.read("TotalEarning"), 2);
    EXPECT_EQ(store.read("Sound"), 1);
    EXPECT_EQ(store.read("Music"), 1);
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

// A store as a player's would look after some play: the earnings and many other keys.
constexpr int kManyKeys = 600;

void fillStore(const fs::path& dir, int32_t base) {
    ProgressStore store(dir);
    store.write("TotalEarning", base);
    for (int i = 0; i < kManyKeys; ++i) store.write("key_" + std::to_string(i), base + i);
}

int64_t queryNumber(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    int64_t value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Overwrites the root page of the table's key index, as a bad sector would.
void damageKeyIndex(const fs::path& file) {
    const int64_t page = queryNumber(file, "SELECT rootpage FROM sqlite_master WHERE type = 'index'");
    const int64_t size = queryNumber(file, "PRAGMA page_size");
    ASSERT_GT(page, 1);
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((page - 1) * size);
    f << std::string(size_t(size), '\xAA');
}

int keysKept(const ProgressStore& store, int32_t base, int& wrong) {
    int kept = 0;
    wrong = 0;
    for (int i = 0; i < kManyKeys; ++i) {
        std::string key = "key_" + std::to_string(i);
        if (!store.has(key)) continue;
        ++kept;
        wrong += store.read(key) != base + i;
    }
    return kept;
}

// The rows of a moved-aside file that can be read on their own, each looked up by its
// rowid: the measure of what a salvage could have kept, found without its range walks.
std::map<std::string, int64_t> readableOneByOne(const fs::path& file) {
    std::map<std::string, int64_t> out;
    sqlite3* db = nullptr;
    const std::string uri = "file:" + file.string() + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, value FROM progress WHERE rowid = ?1", -1, &stmt, nullptr);
        for (int64_t rowid = 1; stmt && rowid <= kManyKeys + 1; ++rowid) {
            sqlite3_reset(stmt);
            sqlite3_bind_int64(stmt, 1, rowid);
            if (sqlite3_step(stmt) != SQLITE_ROW || sqlite3_column_type(stmt, 0) != SQLITE_TEXT ||
                sqlite3_column_type(stmt, 1) != SQLITE_INTEGER)
                continue;
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                            size_t(sqlite3_column_bytes(stmt, 0)));
            // A row cut by the damage: its key runs into the zeros past the cut.
            if (key.find('\0') == std::string::npos) out[key] = sqlite3_column_int64(stmt, 1);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& dir)> damage;
    bool everyKeyKept;  // else every row that can still be read
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgressStoreDamageTest : public testing::TestWithParam<DamageCase> {};

// Nothing the player earned is lost when it can still be read: the file is moved aside,
// what it holds is carried into a fresh store, and the log says how much.
TEST_P(ProgressStoreDamageTest, EveryReadableValueIsKeptInAFreshStore) {
    TempDir dir;
    fillStore(dir.path(), 1000);
    fs::remove(dir.path() / "progress.db.last-good");  // what the file itself still gives
    GetParam().damage(dir.path());
    {
        LogCapture log;
        ProgressStore store(dir.path());
        ASSERT_EQ(log.at(log::Level::Error).size(), 1u);
        const std::string line = log.at(log::Level::Error)[0];
        EXPECT_NE(line.find("moved it to"), std::string::npos) << line;
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.read("TotalEarning"), 1000) << line;
        int wrong = 0;
        const int kept = keysKept(store, 1000, wrong);
        EXPECT_EQ(wrong, 0);
        if (GetParam().everyKeyKept) {
            EXPECT_EQ(kept, kManyKeys);
        } else {
            // Every row that can still be read, not just most: the same set as one lookup
            // per row of the moved-aside file finds.
            fs::path moved;
            for (const fs::path& p : asideFiles(dir.path()))
                if (!p.string().ends_with("-wal") && !p.string().ends_with("-shm")) moved = p;
            const auto readable = readableOneByOne(moved);
            EXPECT_GT(readable.size(), size_t(kManyKeys / 2));
            EXPECT_EQ(size_t(kept + 1), readable.size());
            for (const auto& [key, value] : readable)
                EXPECT_EQ(store.has(key) ? store.read(key) : -1, value) << key;
        }
        EXPECT_NE(line.find("kept " + std::to_string(kept + 1) + " values"), std::string::npos) << line;
        EXPECT_FALSE(asideFiles(dir.path()).empty());
        EXPECT_TRUE(store.write("Tutorial", 1));
    }
    LogCapture log;
    ProgressStore store(dir.path());
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(store.read("TotalEarning"), 1000);
    EXPECT_EQ(store.read("Tutorial"), 1);
}

const DamageCase kDamageCases[] = {
    {"DamagedKeyIndex", [](const fs::path& dir) { damageKeyIndex(dir / "progress.db"); }, true},
    {"TruncatedFile",
     [](const fs::path& dir) {
         const fs::path file = dir / "progress.db";
         fs::resize_file(file, fs::file_size(file) - 5096);
     },
     false},
    {"TruncatedToHalf",
     [](const fs::path& dir) {
         // Half the file, and the two pages of the store's identity, which come first.
         const fs::path file = dir / "progress.db";
         fs::resize_file(file, fs::file_size(file) / 2 + 2 * 4096);
     },
     false},
    {"VersionMarkCleared",
     [](const fs::path& dir) { runSql(dir / "progress.db", "PRAGMA user_version = 0;"); }, true},
};

INSTANTIATE_TEST_SUITE_P(Stores, ProgressStoreDamageTest, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Overwrites every leaf of the progress table, as a run of bad sectors would.
void damageEveryLeaf(const fs::path& file) {
    std::vector<int64_t> leaves;
    {
        sqlite3* db = nullptr;
        const std::string uri = "file:" + file.string() + "?immutable=1";
        sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'progress' AND pagetype = 'leaf'", -1,
                           &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) leaves.push_back(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    ASSERT_FALSE(leaves.empty());
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    for (int64_t page : leaves) {
        f.seekp((page - 1) * 4096);
        f << std::string(4096, '\xAA');
    }
}

// Damage can take every row: the copy kept at the last clean exit brings them back, under
// whatever the file still gives, and the log says how many came from it.
TEST(ProgressStoreTest, RowsTheDamageTookComeBackFromTheLastCleanExit) {
    TempDir dir;
    fillStore(dir.path(), 1000);
    ASSERT_TRUE(fs::exists(dir.path() / "progress.db.last-good"));
    damageEveryLeaf(dir.path() / "progress.db");
    {
        LogCapture log;
        ProgressStore store(dir.path());
        ASSERT_EQ(log.size(), 1u);
        const std::string line = log.at(log::Level::Error).at(0);
        EXPECT_NE(line.find(std::to_string(kManyKeys + 1) + " more (as they were at the last clean exit)"),
                  std::string::npos)
            << line;
        int wrong = 0;
        EXPECT_EQ(keysKept(store, 1000, wrong), kManyKeys);
        EXPECT_EQ(wrong, 0);
        store.eraseAll();
        store.write("Tutorial", 1);
    }
    // After an erase nothing of before comes back, whatever happens to the file.
    damageEveryLeaf(dir.path() / "progress.db");
    LogCapture log;
    ProgressStore store(dir.path());
    EXPECT_FALSE(store.has("TotalEarning"));
}

// An older build moved a damaged store aside before its fresh one held the values; killed
// then, it left an empty store beside the moved file. The next start carries them over.
TEST(ProgressStoreTest, RepairAnOlderBuildLeftUnfinishedIsCarriedOver) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    fillStore(dir.path(), 1000);
    fs::remove(dir.path() / "progress.db.last-good");
    fs::resize_file(file, fs::file_size(file) - 5096);
    const fs::path aside = dir.path() / "progress.db.corrupt-20260101-000000";
    fs::rename(file, aside);
    runSql(file,
           "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "PRAGMA application_id = 1399552339; PRAGMA user_version = 1;");
    const size_t readable = readableOneByOne(aside).size();
    ASSERT_GT(readable, size_t(kManyKeys / 2));
    {
        LogCapture log;
        ProgressStore store(dir.path());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log.at(log::Level::Error).at(0).find("carried " + std::to_string(readable) + " values"),
                  std::string::npos)
            << log.at(log::Level::Error).at(0);
        int wrong = 0;
        EXPECT_EQ(size_t(keysKept(store, 1000, wrong) + store.has("TotalEarning")), readable);
        EXPECT_EQ(wrong, 0);
    }
    LogCapture log;
    ProgressStore store(dir.path());
    EXPECT_EQ(log.size(), 0u) << "settled once";
}

// Damage made to the file while the game runs hides behind SQLite's page cache, and saves
// go on "succeeding": the check at a pause and at close looks at the disk and rewrites the
// store from memory.
TEST(ProgressStoreTest, DamageMadeWhileRunningIsFoundAtAPauseAndAtClose) {
    struct Case {
        const char* name;
        bool atPause;  // else at close
        std::function<void(const fs::path& file)> damage;
    };
    const Case cases[] = {
        {"leaves overwritten, found at a pause", true, damageEveryLeaf},
        {"leaves overwritten, found at close", false, damageEveryLeaf},
        {"file cut short, found by then", false,
         [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        fillStore(dir.path(), 1000);
        fs::remove(dir.path() / "progress.db.last-good");  // memory alone must be enough
        {
            LogCapture log;
            ProgressStore store(dir.path());
            c.damage(file);
            EXPECT_TRUE(store.write("key_5", 1005));
            EXPECT_TRUE(store.write("Tutorial", 1));
            if (c.atPause) {
                EXPECT_EQ(log.size(), 0u) << "the damage is out of sight so far";
                store.checkOnDisk();
                ASSERT_EQ(log.size(), 1u);
                EXPECT_NE(log.at(log::Level::Error).at(0).find("found it damaged"), std::string::npos);
                EXPECT_TRUE(store.persistent());
                EXPECT_TRUE(store.write("Sound", 1));
            }
        }
        EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
        LogCapture log;
        ProgressStore store(dir.path());
        EXPECT_EQ(log.size(), 0u);
        int wrong = 0;
        EXPECT_EQ(keysKept(store, 1000, wrong), kManyKeys);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(store.read("TotalEarning"), 1000);
        EXPECT_EQ(store.read("Tutorial"), 1);
        EXPECT_EQ(store.read("Sound"), c.atPause ? 1 : 0);
    }
}

// The running game: a pause is the check's moment (a phone may end a paused app unasked).
class PausedGameTest : public skytest::EngineFixture {};

TEST_F(PausedGameTest, APauseChecksTheStoreOnDisk) {
    for (int i = 0; i < kManyKeys; ++i) engine().prefs().write("key_" + std::to_string(i), 1000 + i);
    const fs::path file = engine().prefs().file();
    OtherCopy(file).run("PRAGMA wal_checkpoint(TRUNCATE)");  // everything in the file itself
    damageEveryLeaf(file);
    log_.clear();
    engine().setApplicationPaused(true);
    EXPECT_TRUE(log_.contains("found it damaged")) << testing::PrintToString(log_.lines());
    EXPECT_TRUE(engine().prefs().persistent());
    engine_.reset();
    ProgressStore store(file.parent_path());
    int wrong = 0;
    EXPECT_EQ(keysKept(store, 1000, wrong), kManyKeys);
    EXPECT_EQ(wrong, 0);
}

// Writes `values` from a child that is then killed, so they are left in its -wal only.
void writeAndKill(const fs::path& dir, const std::vector<std::pair<std::string, int32_t>>& values) {
    int status = inChild([&] {
        auto previous = log::setSink([](log::Level, std::string_view) {});
        ProgressStore store(dir);
        for (const auto& [key, value] : values) store.write(key, value);
        ::kill(::getpid(), SIGKILL);
        return 99;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(dir / "progress.db-wal"));
}

// A -wal carries the identity of the store that wrote it: one from another data folder whose
// store has the same layout (same keys, values of the same size) would replay cleanly and mix
// the two, so it is left out; the store's own log is replayed, also after it has started over.
TEST(ProgressStoreTest, ALogIsReplayedOnlyIntoTheStoreThatWroteIt) {
    struct Case {
        const char* name;
        bool fromOtherFolder;
        int writes;  // after the store was filled; key_(n % 600) := 3000 + n % 600
    };
    const Case cases[] = {{"another folder's, same layout", true, kManyKeys},
                          {"its own, after checkpoints restarted it", false, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, other;
        const fs::path writer = c.fromOtherFolder ? other.path() : dir.path();
        fillStore(dir.path(), 1000);
        if (c.fromOtherFolder) fillStore(other.path(), 2000);
        std::vector<std::pair<std::string, int32_t>> writes;
        for (int n = 0; n < c.writes; ++n)
            writes.emplace_back("key_" + std::to_string(n % kManyKeys), 3000 + n % kManyKeys);
        writeAndKill(writer, writes);
        if (c.fromOtherFolder)
            fs::copy_file(other.path() / "progress.db-wal", dir.path() / "progress.db-wal");
        const std::string logBytes = readFile(dir.path() / "progress.db-wal");
        {
            LogCapture log;
            ProgressStore store(dir.path());
            EXPECT_TRUE(store.persistent());
            const int32_t base = c.fromOtherFolder ? 1000 : 3000;
            int wrong = 0;
            EXPECT_EQ(keysKept(store, base, wrong), kManyKeys);
            EXPECT_EQ(wrong, 0);
            if (c.fromOtherFolder) {
                ASSERT_EQ(log.size(), 1u);
                const std::string line = log.at(log::Level::Error).at(0);
                EXPECT_NE(line.find("belongs to another store"), std::string::npos) << line;
                fs::path kept;
                for (const auto& entry : fs::directory_iterator(dir.path()))
                    if (entry.path().filename().string().starts_with("progress.db-wal.foreign-"))
                        kept = entry.path();
                EXPECT_EQ(readFile(kept), logBytes) << "left out unread";
            } else {
                EXPECT_EQ(log.size(), 0u);
            }
            EXPECT_TRUE(store.write("Tutorial", 1));
        }
        LogCapture log;
        ProgressStore store(dir.path());
        EXPECT_EQ(log.size(), 0u);
        EXPECT_EQ(store.read("Tutorial"), 1);
    }
}

// Kill points of a repair, counted by the hook; the child ends itself at the chosen one.
int gKillAt = -1;
int gStepsSeen = 0;
constexpr int kKilledAtStep = 97;
void endAtChosenStep(const char*) {
    if (gStepsSeen++ == gKillAt) ::_exit(kKilledAtStep);
}

// A repair killed at any of its steps, then a restart: the values are never fewer than an
// uninterrupted repair keeps (at start, every row the damaged file still gives; after a save
// met damage, everything the game held), and the restart says what it found in one line.
TEST(ProgressStoreTest, RepairKilledAtAnyStepLosesNothingAnUninterruptedOneKeeps) {
    struct Case {
        const char* name;
        bool duringRun;  // a save meets the damage, else the open does
        std::function<void(const fs::path& file)> damage;
    };
    // Without the copy of the last clean exit, so that the kills meet the salvage itself.
    auto alone = [](const fs::path& file) { fs::remove(file.string() + ".last-good"); };
    const Case cases[] = {
        {"at start, truncated file", false,
         [&](const fs::path& file) {
             alone(file);
             fs::resize_file(file, fs::file_size(file) - 5096);
         }},
        {"at start, version mark cleared", false,
         [&](const fs::path& file) {
             alone(file);
             runSql(file, "PRAGMA user_version = 0;");
         }},
        {"save after the key index was damaged", true,
         [&](const fs::path& file) {
             alone(file);
             damageKeyIndex(file);
         }},
        {"save after every leaf was overwritten", true, [](const fs::path& file) { damageEveryLeaf(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the uninterrupted repair keeps, in a child as the killed ones run.
        int uninterrupted = -1;
        int steps = 0;
        for (int k = 0;; ++k) {
            SCOPED_TRACE("killed at step " + std::to_string(k));
            TempDir dir;
            const fs::path file = dir.path() / "progress.db";
            fillStore(dir.path(), 1000);
            if (!c.duringRun) c.damage(file);
            int status = inChild([&] {
                auto previous = log::setSink([](log::Level, std::string_view) {});
                gKillAt = uninterrupted < 0 ? -1 : k;
                gStepsSeen = 0;
                ProgressStore::setRepairStepHook(endAtChosenStep);
                ProgressStore store(dir.path());
                if (c.duringRun) {
                    c.damage(file);
                    OtherCopy(file).run("CREATE TABLE nudge(x)");
                    store.write("key_300", 777);
                }
                return gStepsSeen;
            });
            ASSERT_TRUE(WIFEXITED(status));
            const bool killed = uninterrupted >= 0 && WEXITSTATUS(status) == kKilledAtStep;
            LogCapture log;
            ProgressStore store(dir.path());
            EXPECT_TRUE(store.persistent());
            int kept = 0;
            for (int i = 0; i < kManyKeys; ++i) {
                const std::string key = "key_" + std::to_string(i);
                const int32_t value = store.read(key, -1);
                kept += value == 1000 + i || (i == 300 && value == 777);
            }
            kept += store.read("TotalEarning") == 1000;
            if (uninterrupted < 0) {
                uninterrupted = kept;
                steps = WEXITSTATUS(status);
                EXPECT_GE(steps, 4);
                if (c.duringRun) {
                    EXPECT_EQ(kept, kManyKeys + 1);
                }
                EXPECT_EQ(store.read("key_300"), c.duringRun ? 777 : 1300);
                continue;
            }
            EXPECT_GE(kept, uninterrupted);
            // One line about the interrupted repair, one more when the damage is met again.
            EXPECT_LE(log.size(), 2u);
            EXPECT_TRUE(store.write("Tutorial", 1));
            for (const auto& entry : fs::directory_iterator(dir.path())) {
                const std::string name = entry.path().filename().string();
                EXPECT_FALSE(name.ends_with(".salvage") || name.ends_with(".repairing") ||
                             name.ends_with(".repaired"))
                    << name << " left behind";
            }
            if (!killed) {
                EXPECT_EQ(k, steps) << "every step was tried";
                break;
            }
        }
    }
}

// Damage that appears while the game runs: the open check passed, then a save meets it.
TEST(ProgressStoreTest, SaveThatMeetsDamageWritesAFreshStoreFromMemory) {
    TempDir dir;
    const fs::path file = dir.path() / "progress.db";
    fillStore(dir.path(), 10);
    {
        ProgressStore store(dir.path());
        damageKeyIndex(file);
        // Another connection's commit makes the store drop the pages it had cached.
        OtherCopy(file).run("CREATE TABLE nudge(x)");
        LogCapture log;
        EXPECT_TRUE(store.write("TotalEarning", 99));
        EXPECT_TRUE(store.write("Tutorial", 1));
        ASSERT_EQ(log.at(log::Level::Error).size(), 1u);
        EXPECT_EQ(log.size(), 1u);
        EXPECT_NE(log.at(log::Level::Error)[0].find("fresh store from the " + std::to_string(kManyKeys + 1)),
                  std::string::npos)
            << log.at(log::Level::Error)[0];
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
    }
    LogCapture log;
    ProgressStore store(dir.path());
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(store.read("TotalEarning"), 99);
    EXPECT_EQ(store.read("Tutorial"), 1);
    int wrong = 0;
    EXPECT_EQ(keysKept(store, 10, wrong), kManyKeys);
    EXPECT_EQ(wrong, 0);
}

TEST(ProgressStoreTest, DiskFullAtStartIsTriedAgainAtLaterWrites) {
    TempDir dir;
    // A file-size limit of zero in a child stands in for a disk that is full at start-up.
    int status = inChild([&] {
        int faults = 0;
        struct rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = old;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        auto previous = log::setSink([](log::Level, std::string_view) {});
        ProgressStore store(dir.path());
        if (store.persistent()) faults |= 1;
        store.write("TotalEarning", 5);
        if (store.read("TotalEarning") != 5) faults |= 2;

        ::setrlimit(RLIMIT_FSIZE, &old);  // space is freed
        store.write("Tutorial", 1);
        if (!store.persistent()) faults |= 4;
        log::setSink(std::move(previous));
        return faults;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "fault bits (1 persistent while full, 2 memory, 4 caught up)";
    ProgressStore store(dir.path());
    EXPECT_EQ(store.read("TotalEarning"), 5);
    EXPECT_EQ(store.read("Tutorial"), 1);
}

// A key that is not text may hold anything, a forged log line included: it is named by
// its type and size, never printed.
TEST(ProgressStoreTest, KeyThatIsNotTextIsReportedWithoutItsContents) {
    TempDir dir;
    ProgressStore(dir.path()).write("TotalEarning", 3);
    runSql(dir.path() / "progress.db",
           "INSERT INTO progress VALUES(CAST('x' || char(10) || 'error: forged' AS BLOB), 1);");
    LogCapture log;
    ProgressStore store(dir.path());
    EXPECT_EQ(store.read("TotalEarning"), 3);
    const std::vector<std::string> warnings = log.at(log::Level::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].find("forged"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("a blob of 15 bytes"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace sky
