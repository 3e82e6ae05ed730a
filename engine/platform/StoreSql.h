#pragma once
// SQLite helpers shared by the parts of the progress store. Internal to engine/platform.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sky::storesql {

// Marks a SQLite file as ours ("SkyS"), so a foreign database is never mistaken for one.
constexpr int32_t kApplicationId = 0x536b7953;
constexpr int kSchemaVersion = 1;
// Another copy of the game holds the lock only for its own short commit, or while it
// creates the store; wait that out rather than lose a save.
constexpr int kBusyTimeoutMs = 2000;

using Values = std::map<std::string, int32_t, std::less<>>;

class Statement {
  public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepared() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = 0;
};

// The progress table and the marks; `meta` holds the store's identity (see stampSql).
std::string createSchemaSql();

// Each store has a random identity, written with every save into the one row of `meta`
// together with a value that changes each time, so every transaction in the store's own
// -wal carries a copy of the meta page that names it. A -wal whose meta page names another
// store came from another data folder.
std::string newIdentity();
// The row's value for a save: the identity and a fresh nonce.
std::string stampFor(const std::string& identity);
// The identity from the meta row, or empty when there is none (a store of an older build).
int readIdentity(sqlite3* db, std::string& identity);
constexpr const char* kStampSql =
    "INSERT INTO meta(name, value) VALUES('store', ?1) ON CONFLICT(name) DO UPDATE SET value = "
    "excluded.value";

enum class LogFit { Fits, Foreign, Unknown };
// Whether file's -wal belongs to it, judged before SQLite replays it: the main file is read
// on its own (as it stands on disk), the log's committed frames walked with SQLite's own
// validity rules (salts and checksums). Unknown when either cannot tell (no identity yet,
// a log SQLite would ignore anyway).
LogFit judgeLog(const std::filesystem::path& file);

// fsync of a file or a folder; false when it fails.
bool syncToDisk(const std::filesystem::path& path);
// Single-row, single-column queries (counts and pragmas); a SQLite result code.
int queryInt(sqlite3* db, const char* sql, int64_t& out);
int queryText(sqlite3* db, const char* sql, std::string& out);

// Another connection is in the way; it will be gone in a moment.
bool isLockFailure(int rc);
// The disk refused a write (full, quota, I/O): worth trying again later.
bool isWriteFailure(int rc);
// Failures that say nothing about the file's contents: the file stays where it is.
bool isEnvironmentFailure(int rc);
// The file's contents are damaged.
bool isDamage(int rc);
std::string errorText(sqlite3* db, int rc);

// A stored cell for a log line, read as what it is: text is quoted (and cut short),
// anything else is named by its type, and a blob is never read as text.
std::string describeCell(sqlite3_stmt* row, int column);
std::string inQuotes(std::string_view text);

// An absent or empty file is a new store; anything else must carry SQLite's header.
bool looksLikeSqlite(const std::filesystem::path& file);
std::string immutableUri(const std::filesystem::path& file);
std::filesystem::path withSuffix(const std::filesystem::path& path, const char* suffix);

struct Marks {
    int64_t tables = 0;
    int64_t appId = 0;
    int64_t version = 0;
    bool fresh() const { return tables == 0 && appId == 0; }
};
int readMarks(sqlite3* db, Marks& marks);
void rollback(sqlite3* db);

// SQLite's structural check of every page; "ok" or the first problem found.
int quickCheck(sqlite3* db, std::string& verdict);

// Every row of the progress table that can still be read, stepping over damaged pages.
// `rejected` counts readable rows whose key or value is not ours to keep.
struct Salvage {
    Values values;
    int rejected = 0;
    bool damaged = false;  // some part of the table could not be read
    int64_t visited = 0;   // rows stepped over, kept or not
};
Salvage salvageRows(sqlite3* db);

}  // namespace sky::storesql
