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
#include <utility>

#include "engine/core/Log.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Marks a SQLite file as ours ("SkyS"), so a foreign database is never mistaken for one.
constexpr int32_t kApplicationId = 0x536b7953;
constexpr int kSchemaVersion = 1;

std::string createSchemaSql() {
    return "BEGIN IMMEDIATE;"
           "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) + ";PRAGMA user_version = " + std::to_string(kSchemaVersion) +
           ";COMMIT;";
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

// Failures that say nothing about the file's contents: the file stays where it is.
bool isEnvironmentFailure(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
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
        if (!fs::exists(candidate, ec) && !fs::exists(withSuffix(candidate, "-wal"), ec)) return candidate;
    }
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
    }
}

ProgressStore::~ProgressStore() {
    closeDatabase();
}

int32_t ProgressStore::read(std::string_view key, int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool ProgressStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void ProgressStore::write(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), value).first;
    } else if (it->second == value && db_ && unsaved_.find(key) == unsaved_.end()) {
        return;  // already on disk; the garage rewrites the same ownership flags every visit
    } else {
        it->second = value;
    }
    if (!db_ || !fileStillInPlace()) return;

    if (unsaved_.empty()) {
        if (saveKey(it->first, value)) return;
        unsaved_.insert(it->first);
        reportSaveFailure(inQuotes(key));
        return;
    }
    unsaved_.insert(it->first);
    if (savePending()) {
        log::info("progress store: saving to " + describe(file_) + " works again; " +
                  std::to_string(unsaved_.size()) + " values caught up");
        unsaved_.clear();
        saveFailureReported_ = false;
    } else {
        reportSaveFailure(inQuotes(key));
    }
}

void ProgressStore::eraseAll() {
    values_.clear();
    unsaved_.clear();
    if (!db_) return;
    int rc = sqlite3_step(clear_);
    sqlite3_reset(clear_);
    if (rc != SQLITE_DONE) {
        log::error("progress store: could not erase " + describe(file_) + " (" + errorText(db_, rc) +
                   "); the old values come back at the next start");
    }
}

bool ProgressStore::persistent() const {
    return db_ != nullptr && unsaved_.empty();
}

ProgressStore::OpenResult ProgressStore::open(std::string& why) {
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
    // A second copy of the game may hold the lock for a moment; never stall a frame for long.
    sqlite3_busy_timeout(db_, 200);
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
        return isEnvironmentFailure(rc) ? OpenResult::Unavailable : OpenResult::Unreadable;
    };
    int64_t tables = 0, appId = 0, version = 0;
    int rc = queryInt(db_, "SELECT count(*) FROM sqlite_master", tables);
    if (rc == SQLITE_OK) rc = queryInt(db_, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = queryInt(db_, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return fail(rc);

    const bool fresh = tables == 0 && appId == 0;
    if (!fresh && appId != kApplicationId) {
        why = "it is a database of another program";
        return OpenResult::Unreadable;
    }
    if (!fresh && version != kSchemaVersion) {
        why = "unknown store version " + std::to_string(version);
        return OpenResult::Unreadable;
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

    if (fresh) {
        rc = sqlite3_exec(db_, createSchemaSql().c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            OpenResult result = fail(rc);
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
    }
    return OpenResult::Ok;
}

ProgressStore::OpenResult ProgressStore::load(std::string& why) {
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
        values_[std::move(key)] = static_cast<int32_t>(value);
    }
    if (rc == SQLITE_DONE) return OpenResult::Ok;
    why = errorText(db_, rc);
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
    std::error_code ec;
    fs::rename(file_, aside, ec);
    // A stale log left behind would be replayed into the fresh store, so it goes too.
    for (const char* companion : {"-wal", "-shm"}) {
        std::error_code companionEc;
        const fs::path from = withSuffix(file_, companion);
        if (!ec && fs::exists(from, companionEc)) fs::rename(from, withSuffix(aside, companion), ec);
    }
    if (ec) {
        log::error("progress store: " + problem + " and could not be moved aside (" + ec.message() +
                   "); progress is kept in memory only for this run");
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
    loadReadOnly();
}

void ProgressStore::loadReadOnly() {
    // Whatever an earlier run saved is still worth showing, even if nothing new can be saved.
    std::error_code ec;
    if (!fs::is_regular_file(file_, ec)) return;
    // A plain read-only open needs to create the -shm beside the file; where the folder is
    // locked, read the file as it stands (a clean exit left everything in it).
    for (const std::string& name : {file_.string(), immutableUri(file_)}) {
        int flags = SQLITE_OPEN_READONLY | (name.starts_with("file:") ? SQLITE_OPEN_URI : 0);
        std::string ignored;
        int64_t appId = 0, version = 0;
        bool loaded = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) == SQLITE_OK &&
                      queryInt(db_, "PRAGMA application_id", appId) == SQLITE_OK &&
                      queryInt(db_, "PRAGMA user_version", version) == SQLITE_OK && appId == kApplicationId &&
                      version == kSchemaVersion && load(ignored) == OpenResult::Ok;
        closeDatabase();
        if (loaded) return;
    }
}

bool ProgressStore::saveKey(const std::string& key, int32_t value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, value);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE;
}

bool ProgressStore::savePending() {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (const std::string& key : unsaved_) {
        auto it = values_.find(key);
        if (it != values_.end() && !saveKey(it->first, it->second)) {
            ok = false;
            break;
        }
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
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
    std::string why;
    if (open(why) != OpenResult::Ok) {
        closeDatabase();
        log::error("progress store: " + describe(file_) +
                   " was removed while the game was running and cannot be created again (" + why +
                   "); progress is kept in memory only for this run");
        return false;
    }
    for (const auto& entry : values_) unsaved_.insert(entry.first);
    if (savePending()) {
        unsaved_.clear();
        log::error("progress store: " + describe(file_) + " was removed while the game was running; wrote " +
                   std::to_string(values_.size()) + " values back from memory");
    } else {
        reportSaveFailure("the values in memory");
    }
    return false;
}

void ProgressStore::reportSaveFailure(const std::string& what) {
    if (saveFailureReported_) return;
    saveFailureReported_ = true;
    log::error("progress store: could not save " + what + " to " + describe(file_) + " (" +
               sqlite3_errmsg(db_) + "); keeping it in memory");
}

}  // namespace sky
