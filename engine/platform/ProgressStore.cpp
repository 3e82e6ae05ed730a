#include "engine/platform/ProgressStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Marks a SQLite file as ours ("SkyS"), so a foreign database is never mistaken for one.
constexpr int32_t kApplicationId = 0x536b7953;
constexpr int kSchemaVersion = 1;
// Another copy of the game holds the lock only for its own short commit, or while it
// creates the store; wait that out rather than lose a save.
constexpr int kBusyTimeoutMs = 2000;

std::string createSchemaSql() {
    // IF NOT EXISTS: another copy may have created it between our look and our lock.
    return "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) + ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
}

std::string inQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return out;
}

std::string describe(const fs::path& path) {
    return path.string();
}

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepared() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Runs a single-row, single-integer query (counts and pragmas).
int queryInt(sqlite3* db, const char* sql, int64_t& out) {
    Statement s(db, sql);
    if (s.prepared() != SQLITE_OK) return s.prepared();
    int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    out = sqlite3_column_int64(s.get(), 0);
    return SQLITE_OK;
}

int queryText(sqlite3* db, const char* sql, std::string& out) {
    Statement s(db, sql);
    if (s.prepared() != SQLITE_OK) return s.prepared();
    int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
}

// Another connection is in the way; it will be gone in a moment.
bool isLockFailure(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

// Failures that say nothing about the file's contents: the file stays where it is.
bool isEnvironmentFailure(int rc) {
    if (isLockFailure(rc)) return true;
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

std::string errorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text.empty() ? sqlite3_errstr(rc) : text;
}

std::string valuePreview(sqlite3_stmt* row, int column) {
    const char* type = "null";
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_FLOAT:
            type = "real";
            break;
        case SQLITE_TEXT:
            type = "text";
            break;
        case SQLITE_BLOB:
            type = "blob";
            break;
        default:
            break;
    }
    if (sqlite3_column_type(row, column) == SQLITE_NULL) return "null";
    const unsigned char* raw = sqlite3_column_text(row, column);
    std::string text(raw ? reinterpret_cast<const char*>(raw) : "", sqlite3_column_bytes(row, column));
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return "'" + text + "' (" + type + ")";
}

// An absent or empty file is a new store; anything else must carry SQLite's header.
bool looksLikeSqlite(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0 || ec) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;  // unreadable for other reasons; SQLite will say which
    char header[16] = {};
    in.read(header, sizeof header);
    return in.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0;
}

std::string immutableUri(const fs::path& file) {
    static const char* const hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            uri += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return uri + "?immutable=1";
}

fs::path withSuffix(const fs::path& path, const char* suffix) {
    return fs::path(path.string() + suffix);
}

std::string timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name next to the store that nothing else uses, companions included.
fs::path asideName(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + timestamp();
    for (int n = 1;; ++n) {
        fs::path candidate(n == 1 ? base : base + "-" + std::to_string(n));
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !fs::exists(withSuffix(candidate, "-wal"), ec) &&
            !fs::exists(withSuffix(candidate, "-shm"), ec))
            return candidate;
    }
}

struct Marks {
    int64_t tables = 0;
    int64_t appId = 0;
    int64_t version = 0;
    bool fresh() const { return tables == 0 && appId == 0; }
};

int readMarks(sqlite3* db, Marks& marks) {
    int rc = queryInt(db, "SELECT count(*) FROM sqlite_master", marks.tables);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA application_id", marks.appId);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", marks.version);
    return rc;
}

void rollback(sqlite3* db) {
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

ProgressStore::ProgressStore(fs::path dataDir)
    : dataDir_(std::move(dataDir)), file_(dataDir_ / "progress.db") {
    std::string why;
    switch (open(why)) {
        case OpenResult::Ok:
            break;
        case OpenResult::Unreadable:
            moveAsideAndStartFresh(why);
            break;
        case OpenResult::Unavailable:
            runFromMemory(why);
            break;
        case OpenResult::Busy:
            waitForLock(why);
            break;
        case OpenResult::Newer:
            keepNewerFile(why);
            break;
    }
}

ProgressStore::~ProgressStore() {
    // Last chance for a save that met a lock: nothing else would ever retry it.
    if ((db_ || retryOpen_) && (!unsaved_.empty() || erasePending_) && !flush("the values in memory")) {
        log::error("progress store: closing with " + std::to_string(unsaved_.size()) +
                   (erasePending_ ? " values and an erase" : " values") + " not saved to " + describe(file_) +
                   "; they are lost");
    }
    closeDatabase();
}

int32_t ProgressStore::read(std::string_view key, int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool ProgressStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool ProgressStore::write(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), value).first;
    } else if (it->second == value && persistent()) {
        return true;  // already on disk; the garage rewrites the same ownership flags every visit
    } else {
        it->second = value;
    }
    if (!db_ && !retryOpen_) return false;  // memory only for this run
    unsaved_.insert(it->first);
    return flush(inQuotes(key));
}

void ProgressStore::eraseAll() {
    values_.clear();
    unsaved_.clear();
    if (!db_ && !retryOpen_) return;
    erasePending_ = true;
    flush("the erase of all values");
}

bool ProgressStore::persistent() const {
    return db_ != nullptr && unsaved_.empty() && !erasePending_;
}

bool ProgressStore::flush(const std::string& what) {
    if (!db_ && (!retryOpen_ || !reopen())) return false;
    if (!fileStillInPlace()) return false;
    std::string why;
    if (!savePending(why)) {
        reportSaveFailure(what, why);
        return false;
    }
    if (saveFailureReported_) {
        log::info("progress store: saving to " + describe(file_) + " works again; " +
                  std::to_string(unsaved_.size()) + " values caught up");
    }
    unsaved_.clear();
    erasePending_ = false;
    saveFailureReported_ = false;
    return true;
}

ProgressStore::OpenResult ProgressStore::open(std::string& why) {
    // SQLite answers "locked" without waiting where waiting could deadlock (two copies both
    // switching a new store to WAL); start over until the busy timeout is used up.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        OpenResult result = openOnce(why);
        if (result != OpenResult::Busy || std::chrono::steady_clock::now() >= giveUp) return result;
        closeDatabase();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ProgressStore::OpenResult ProgressStore::openOnce(std::string& why) {
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec) {
        why = "cannot create the folder: " + ec.message();
        return OpenResult::Unavailable;
    }
    // Not even SQLite: refuse before SQLite touches it, or it would drop a -wal beside it.
    if (!looksLikeSqlite(file_)) {
        why = "not a SQLite database";
        return OpenResult::Unreadable;
    }
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = errorText(db_, rc);
        closeDatabase();
        return OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Until the file proves to be ours, closing it must not fold its log into it or delete
    // the log: both are moved aside untouched.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return OpenResult::Unavailable;
    }
    OpenResult result = checkSchema(why);
    if (result == OpenResult::Ok) result = load(why);
    if (result == OpenResult::Ok && !prepareStatements(why)) result = OpenResult::Unavailable;
    if (result == OpenResult::Ok) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        rememberFileIdentity();
    }
    return result;
}

ProgressStore::OpenResult ProgressStore::checkSchema(std::string& why) {
    auto fail = [&](int rc) {
        why = errorText(db_, rc);
        if (isLockFailure(rc)) return OpenResult::Busy;
        return isEnvironmentFailure(rc) ? OpenResult::Unavailable : OpenResult::Unreadable;
    };
    Marks marks;
    int rc = readMarks(db_, marks);
    if (rc != SQLITE_OK) return fail(rc);
    if (!marks.fresh()) {
        OpenResult verdict = judgeMarks(marks.appId, marks.version, why);
        if (verdict != OpenResult::Ok) return verdict;
    }

    // WAL: a commit is one append to the log, which survives a killed process without an
    // fsync per write. Where WAL is unavailable, fall back to a synced rollback journal.
    std::string mode;
    rc = queryText(db_, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK) return fail(rc);
    const bool wal = mode == "wal";
    if (!wal) log::warning("progress store: write-ahead log unavailable, using journal mode " + mode);
    rc = sqlite3_exec(db_, wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return marks.fresh() ? createSchema(why) : OpenResult::Ok;
}

ProgressStore::OpenResult ProgressStore::judgeMarks(int64_t appId, int64_t version, std::string& why) {
    if (appId != kApplicationId) {
        why = "it is a database of another program";
        return OpenResult::Unreadable;
    }
    if (version > kSchemaVersion) {
        why = "store version " + std::to_string(version) + ", this game knows " +
              std::to_string(kSchemaVersion);
        return OpenResult::Newer;
    }
    if (version != kSchemaVersion) {
        why = "unknown store version " + std::to_string(version);
        return OpenResult::Unreadable;
    }
    return OpenResult::Ok;
}

ProgressStore::OpenResult ProgressStore::createSchema(std::string& why) {
    // Nothing that goes wrong here says the file is bad: at worst another copy of the game
    // is creating the same store right now, so the file is never moved aside for it.
    auto fail = [&](int rc) {
        why = errorText(db_, rc);
        rollback(db_);
        return isLockFailure(rc) ? OpenResult::Busy : OpenResult::Unavailable;
    };
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // Look again under the write lock: another copy may have created it since.
    Marks marks;
    rc = readMarks(db_, marks);
    if (rc != SQLITE_OK) return fail(rc);
    if (!marks.fresh()) {
        rollback(db_);
        return judgeMarks(marks.appId, marks.version, why);
    }
    rc = sqlite3_exec(db_, createSchemaSql().c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
}

ProgressStore::OpenResult ProgressStore::load(std::string& why) {
    std::map<std::string, int32_t, std::less<>> disk;
    Statement rows(db_, "SELECT key, value FROM progress");
    int rc = rows.prepared();
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(rows.get());
        if (rc != SQLITE_ROW) break;
        sqlite3_stmt* row = rows.get();
        const bool textKey = sqlite3_column_type(row, 0) == SQLITE_TEXT;
        const unsigned char* rawKey = sqlite3_column_text(row, 0);
        std::string key(rawKey ? reinterpret_cast<const char*>(rawKey) : "", sqlite3_column_bytes(row, 0));
        if (!textKey) {
            log::warning("progress store: skipped a row whose key " + valuePreview(row, 0) + " is not text");
            continue;
        }
        if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            log::warning("progress store: skipped " + inQuotes(key) + ": stored value " +
                         valuePreview(row, 1) + " is not an integer");
            continue;
        }
        int64_t value = sqlite3_column_int64(row, 1);
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
            log::warning("progress store: skipped " + inQuotes(key) + ": stored value " +
                         std::to_string(value) + " is outside the 32-bit range");
            continue;
        }
        disk[std::move(key)] = static_cast<int32_t>(value);
    }
    // What this run changed and could not save yet wins over the file (a reopen after a
    // lock or a removed file); an erase not yet saved hides everything that was there.
    if (erasePending_) disk.clear();
    for (const std::string& key : unsaved_) {
        if (auto it = values_.find(key); it != values_.end()) disk[key] = it->second;
    }
    values_ = std::move(disk);
    if (rc == SQLITE_DONE) return OpenResult::Ok;
    why = errorText(db_, rc);
    if (isLockFailure(rc)) return OpenResult::Busy;
    return isEnvironmentFailure(rc) ? OpenResult::Unavailable : OpenResult::Unreadable;
}

bool ProgressStore::prepareStatements(std::string& why) {
    // Keys only ever travel as bound parameters.
    int rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &upsert_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM progress", -1, &clear_, nullptr);
    if (rc == SQLITE_OK) return true;
    why = errorText(db_, rc);
    return false;
}

void ProgressStore::closeDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(clear_);
    upsert_ = clear_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void ProgressStore::moveAsideAndStartFresh(const std::string& why) {
    closeDatabase();
    const std::string problem = describe(file_) + " cannot be read as a progress store (" + why + ")";
    const fs::path aside = asideName(file_);
    // The companions go first and the store last: a stale log left beside a fresh store
    // would be replayed into it. Whatever cannot move puts the rest back and no fresh
    // store is started.
    std::vector<std::pair<fs::path, fs::path>> moved;
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm", ""}) {
        const fs::path from = withSuffix(file_, suffix);
        std::error_code existsEc;
        if (*suffix && !fs::exists(fs::symlink_status(from, existsEc))) continue;
        fs::rename(from, withSuffix(aside, suffix), ec);
        if (ec) break;
        moved.emplace_back(from, withSuffix(aside, suffix));
    }
    if (ec) {
        bool restored = true;
        for (const auto& [from, to] : moved) {
            std::error_code backEc;
            fs::rename(to, from, backEc);
            restored = restored && !backEc;
        }
        log::error("progress store: " + problem + " and could not be moved aside (" + ec.message() + ")" +
                   (restored ? "" : "; part of it is left at " + describe(aside)) +
                   "; progress is kept in memory only for this run");
        return;
    }

    // Rows read before the damage showed up are carried over into the fresh store.
    std::map<std::string, int32_t, std::less<>> salvaged = std::move(values_);
    values_.clear();
    std::string freshWhy;
    if (open(freshWhy) != OpenResult::Ok) {
        closeDatabase();
        values_ = std::move(salvaged);
        log::error("progress store: " + problem + "; moved it to " + describe(aside) +
                   " but could not start a fresh store (" + freshWhy +
                   "); progress is kept in memory only for this run");
        return;
    }
    std::string kept;
    if (!salvaged.empty())
        kept = "; kept " + std::to_string(salvaged.size()) + " values that could still be read";
    log::error("progress store: " + problem + "; moved it to " + describe(aside) +
               " and started a fresh store" + kept);
    for (const auto& [key, value] : salvaged) write(key, value);
}

void ProgressStore::runFromMemory(const std::string& why) {
    closeDatabase();
    log::warning("progress store: cannot save progress in " + describe(dataDir_) + " (" + why +
                 "); progress is kept in memory only for this run");
    loadReadOnly(false);
}

void ProgressStore::waitForLock(const std::string& why) {
    closeDatabase();
    retryOpen_ = true;
    log::warning("progress store: " + describe(file_) + " is locked by another program (" + why +
                 "); progress is kept in memory until it is free, tried again at every save");
    loadReadOnly(false);
}

void ProgressStore::keepNewerFile(const std::string& why) {
    closeDatabase();
    const bool loaded = loadReadOnly(true);
    log::warning("progress store: " + describe(file_) + " was saved by a newer version of the game (" + why +
                 "); leaving it untouched, " +
                 (loaded ? "its values are read but progress is kept in memory only for this run"
                         : "its values cannot be read by this version; progress starts from zero and is "
                           "kept in memory only for this run"));
}

bool ProgressStore::loadReadOnly(bool acceptNewer) {
    // Whatever an earlier run saved is still worth showing, even if nothing new can be saved.
    std::error_code ec;
    if (!fs::is_regular_file(file_, ec)) return false;
    // A plain read-only open needs to create the -shm beside the file; where the folder is
    // locked, read the file as it stands (a clean exit left everything in it).
    for (const std::string& name : {file_.string(), immutableUri(file_)}) {
        int flags = SQLITE_OPEN_READONLY | (name.starts_with("file:") ? SQLITE_OPEN_URI : 0);
        std::string ignored;
        Marks marks;
        bool loaded = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) == SQLITE_OK &&
                      readMarks(db_, marks) == SQLITE_OK && marks.appId == kApplicationId &&
                      (marks.version == kSchemaVersion || (acceptNewer && marks.version > kSchemaVersion)) &&
                      load(ignored) == OpenResult::Ok;
        closeDatabase();
        if (loaded) return true;
    }
    return false;
}

bool ProgressStore::reopen() {
    std::string why;
    OpenResult result = open(why);
    if (result == OpenResult::Ok) {
        retryOpen_ = false;
        log::info("progress store: " + describe(file_) + " is free again; saving resumes");
        return true;
    }
    closeDatabase();
    if (result == OpenResult::Busy) return false;  // still locked: the next save tries again
    // Never moved aside or written while running: another copy may be using it.
    retryOpen_ = false;
    log::warning("progress store: cannot save progress in " + describe(dataDir_) + " (" + why +
                 "); progress is kept in memory only for this run");
    return false;
}

bool ProgressStore::saveKey(const std::string& key, int32_t value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, value);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE;
}

bool ProgressStore::savePending(std::string& why) {
    // One transaction: a pending erase and the values written after it land together.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && erasePending_) {
        rc = sqlite3_step(clear_);
        sqlite3_reset(clear_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    for (auto key = unsaved_.begin(); rc == SQLITE_OK && key != unsaved_.end(); ++key) {
        auto it = values_.find(*key);
        if (it != values_.end() && !saveKey(it->first, it->second)) rc = sqlite3_errcode(db_);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    why = errorText(db_, rc);
    rollback(db_);
    return false;
}

void ProgressStore::rememberFileIdentity() {
    struct stat st {};
    if (::stat(file_.c_str(), &st) == 0) {
        fileDevice_ = st.st_dev;
        fileInode_ = st.st_ino;
    }
}

bool ProgressStore::fileStillInPlace() {
    struct stat st {};
    if (::stat(file_.c_str(), &st) == 0) {
        if (st.st_dev == fileDevice_ && st.st_ino == fileInode_) return true;
        closeDatabase();
        log::error(
            "progress store: " + describe(file_) +
            " was replaced while the game was running; leaving it alone, progress is kept in memory only "
            "for this run");
        return false;
    }
    if (errno != ENOENT) return true;  // cannot tell; SQLite reports real trouble itself

    // Removed under us (a cleanup tool, a user): memory holds everything, so write it all back.
    closeDatabase();
    for (const auto& entry : values_) unsaved_.insert(entry.first);
    std::string why;
    OpenResult result = open(why);
    if (result != OpenResult::Ok) {
        closeDatabase();
        retryOpen_ = result == OpenResult::Busy;
        log::error("progress store: " + describe(file_) +
                   " was removed while the game was running and cannot be created again (" + why + ")" +
                   (retryOpen_ ? "; progress is kept in memory until it can, tried again at every save"
                               : "; progress is kept in memory only for this run"));
        return false;
    }
    log::error("progress store: " + describe(file_) + " was removed while the game was running; writing " +
               std::to_string(values_.size()) + " values back from memory");
    return true;
}

void ProgressStore::reportSaveFailure(const std::string& what, const std::string& why) {
    if (saveFailureReported_) return;
    saveFailureReported_ = true;
    log::error("progress store: could not save " + what + " to " + describe(file_) + " (" + why +
               "); keeping it in memory and trying again at the next save");
}

}  // namespace sky
