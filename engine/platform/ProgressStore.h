#pragma once
// Everything the game remembers between runs: text keys to 32-bit integers, kept in one
// SQLite file (progress.db) in the data folder. Reads come from memory; every write is
// committed before it returns, so a killed process keeps all it wrote.
//
// A file that is not our store is moved aside (never deleted) and a fresh one started;
// a folder we cannot write to leaves the store running from memory for this run.
// Main thread only.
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
    // Takes effect for every later read at once; on disk before it returns.
    void write(std::string_view key, int32_t value);
    void eraseAll();

    // False when running from memory only, or while some value could not be saved.
    bool persistent() const;
    const std::filesystem::path& file() const { return file_; }

  private:
    enum class OpenResult { Ok, Unreadable, Unavailable };

    OpenResult open(std::string& why);
    OpenResult checkSchema(std::string& why);
    OpenResult load(std::string& why);
    bool prepareStatements(std::string& why);
    void closeDatabase();
    void moveAsideAndStartFresh(const std::string& why);
    void runFromMemory(const std::string& why);
    void loadReadOnly();
    bool saveKey(const std::string& key, int32_t value);
    bool savePending();
    void reportSaveFailure(const std::string& what);
    void rememberFileIdentity();
    bool fileStillInPlace();

    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    std::map<std::string, int32_t, std::less<>> values_;
    // Keys whose latest value is only in memory because a save failed; retried on the
    // next write so a disk that frees up again gets the whole picture.
    std::set<std::string, std::less<>> unsaved_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    bool saveFailureReported_ = false;
    // Which file we opened: SQLite would keep writing to a deleted file without a word.
    uint64_t fileDevice_ = 0;
    uint64_t fileInode_ = 0;
};

}  // namespace sky
