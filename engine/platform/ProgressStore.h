#pragma once
// Everything the game remembers between runs: text keys to 32-bit integers, kept in one
// SQLite file (progress.db) in the data folder. Reads come from memory; every write is
// committed before it returns, so a killed process keeps all it wrote.
//
// A file that is not our store, or that fails SQLite's check of its pages at open, a save,
// or the check at a pause and at close, is replaced by a fresh one holding every row that
// could still be read (or, after a failed save, everything in memory). The fresh copy is
// complete and on disk before it takes the store's name, and the damaged file is moved
// aside (never deleted) only then, so a kill at any moment leaves one whole copy; the next
// open finishes or undoes an interrupted repair. A -wal that names another store is left
// out, moved aside unread.
// A folder we cannot write to leaves the store running from memory for this run. A file
// from a newer version of the game is read but never touched. A store another copy of the
// game has locked, or a disk that refused writes at start, is opened again at the next save.
// Main thread only.
//
// The parts: ProgressStore.cpp (reads, writes, saving), ProgressStoreOpen.cpp (opening and
// loading), ProgressStoreRepair.cpp (damaged files), StoreSql.* (SQLite helpers).
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

class ProgressStore {
  public:
    // Opens or creates dataDir/progress.db, creating the folder if it is missing.
    explicit ProgressStore(std::filesystem::path dataDir);
    ~ProgressStore();

    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // The stored value, or fallback when the key was never written.
    int32_t read(std::string_view key, int32_t fallback = 0) const;
    bool has(std::string_view key) const;
    // Every stored row (a replay keeps the values a ride started from).
    const std::map<std::string, int32_t, std::less<>>& values() const { return values_; }
    // Takes effect for every later read at once; on disk before it returns when it returns
    // true. A value that could not be saved is tried again at every later write and at
    // close.
    bool write(std::string_view key, int32_t value);
    // Same rules as write().
    void eraseAll();

    // Folds the saves' log into the file. Saves never do it themselves (it syncs the disk
    // twice), so the engine calls this where a frame may take long: a scene load, a pause.
    // Saves are safe either way; the log is replayed at the next open.
    void checkpoint();

    // SQLite's check of the file as it is on disk, past this connection's page cache (damage
    // made while the game runs is hidden there). Damage found is repaired from memory, as a
    // save that meets it is. Called when the app is paused and at close.
    void checkOnDisk();

    // Called at each step of a repair with the step's name. Tests end the process there to
    // show that every moment of a repair leaves one whole copy of the values.
    using StepHook = void (*)(const char* step);
    static void setRepairStepHook(StepHook hook);

    // False when running from memory only, or while some value could not be saved.
    bool persistent() const;
    const std::filesystem::path& file() const { return file_; }

  private:
    // Unreadable: not our store. Damaged: ours, with broken pages (rows are salvaged).
    // Busy: locked by another copy, and Full: the disk refused a write; both worth another
    // try. Newer: a later version's store, never written or moved.
    enum class OpenResult { Ok, Unreadable, Damaged, Unavailable, Busy, Full, Newer };

    OpenResult open(std::string& why);
    OpenResult openOnce(std::string& why);
    OpenResult checkSchema(std::string& why);
    OpenResult createSchema(std::string& why);
    static OpenResult judgeMarks(int64_t appId, int64_t version, std::string& why);
    OpenResult load(std::string& why);
    bool prepareStatements(std::string& why);
    void closeDatabase();
    static bool retryLater(OpenResult r) { return r == OpenResult::Busy || r == OpenResult::Full; }
    OpenResult classify(int rc, std::string& why) const;
    // Moves the store and its companions to a new name; false (everything put back) when
    // that fails. `aside` receives the new name.
    bool moveAside(std::filesystem::path& aside, std::string& why);
    void moveAsideAndStartFresh(const std::string& why, bool damaged);
    void replaceFromMemory(const std::string& problem);
    // Writes `values` as a complete new store beside the file, makes it durable, then moves
    // the file aside and puts the new one in its place. False (the file untouched, `why`
    // saying which step failed) when any step fails before the swap.
    bool replaceStore(const std::map<std::string, int32_t, std::less<>>& values, std::filesystem::path& aside,
                      std::string& why);
    // Puts the finished new copy in place of the file, moving the file aside.
    bool swapIn(std::filesystem::path& aside, std::string& why);
    // Leftovers of a repair that was killed: finished (the new copy is complete) or undone.
    void settleInterruptedRepair();
    void leaveOutForeignLog();
    // A whole copy of the values as they were at the last clean close (or the first open),
    // beside the store: what a repair falls back on for rows the damage took, so a kill
    // between damage and its repair cannot lose everything.
    void keepLastGoodCopy();
    bool ensureIdentity(std::string& why);
    void runFromMemory(const std::string& why);
    void waitForLock(const std::string& why);
    void waitForSpace(const std::string& why);
    void keepNewerFile(const std::string& why);
    bool loadReadOnly(bool acceptNewer);
    bool reopen();
    bool flush(const std::string& what);
    bool saveKey(const std::string& key, int32_t value);
    int savePending(std::string& why);
    void reportSaveFailure(const std::string& what, const std::string& why);
    void rememberFileIdentity();
    bool fileStillInPlace();

    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    std::map<std::string, int32_t, std::less<>> values_;
    // Keys whose latest value is only in memory because a save failed; retried on the
    // next write and at close so a disk that frees up again gets the whole picture.
    std::set<std::string, std::less<>> unsaved_;
    // eraseAll() has not reached the disk yet; done first when the pending keys are saved.
    bool erasePending_ = false;
    // Open failed on a lock or a full disk: opened again at the next save instead of
    // staying in memory.
    bool retryOpen_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* stamp_ = nullptr;
    // This store's identity, stamped into every save.
    std::string identity_;
    bool saveFailureReported_ = false;
    // Pages in the log since the last checkpoint; past the bound a save checkpoints after all.
    static int walGrew(void* self, sqlite3* db, const char* name, int pages);
    static constexpr int kWalPagesBound = 4000;
    int walPages_ = 0;
    // Which file we opened: SQLite would keep writing to a deleted file without a word.
    uint64_t fileDevice_ = 0;
    uint64_t fileInode_ = 0;
};

}  // namespace sky
