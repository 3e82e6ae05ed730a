// Opening the store: making or checking the file, loading it, and the ways of running
// when it cannot be opened for writing.
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <limits>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/ProgressStore.h"
#include "engine/platform/StoreSql.h"

namespace sky {

namespace fs = std::filesystem;
using namespace storesql;

ProgressStore::OpenResult ProgressStore::classify(int rc, std::string& why) const {
    why = errorText(db_, rc);
    const int err = db_ ? sqlite3_system_errno(db_) : 0;
    if (isLockFailure(rc)) return OpenResult::Busy;
    if (isWriteFailure(rc) || err == ENOSPC || err == EDQUOT) return OpenResult::Full;
    if (isEnvironmentFailure(rc)) return OpenResult::Unavailable;
    return isDamage(rc) ? OpenResult::Damaged : OpenResult::Unreadable;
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
        return ec == std::errc::no_space_on_device || ec.value() == EDQUOT ? OpenResult::Full
                                                                           : OpenResult::Unavailable;
    }
    // Not even SQLite: refuse before SQLite touches it, or it would drop a -wal beside it.
    if (!looksLikeSqlite(file_)) {
        why = "not a SQLite database";
        return OpenResult::Unreadable;
    }
    leaveOutForeignLog();
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        OpenResult result = classify(rc, why);
        closeDatabase();
        return result == OpenResult::Full ? result : OpenResult::Unavailable;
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
    if (result == OpenResult::Ok && !ensureIdentity(why)) result = OpenResult::Unavailable;
    if (result == OpenResult::Ok && !prepareStatements(why)) result = OpenResult::Unavailable;
    if (result == OpenResult::Ok) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        rememberFileIdentity();
    }
    return result;
}

ProgressStore::OpenResult ProgressStore::checkSchema(std::string& why) {
    Marks marks;
    int rc = readMarks(db_, marks);
    if (rc != SQLITE_OK) return classify(rc, why);
    if (!marks.fresh()) {
        OpenResult verdict = judgeMarks(marks.appId, marks.version, why);
        if (verdict != OpenResult::Ok) return verdict;
        // Reads can look fine while pages are broken (a damaged index, a log from another
        // store replayed into this one); saves would then fail or spread the damage.
        std::string check;
        rc = quickCheck(db_, check);
        if (rc != SQLITE_OK) return classify(rc, why);
        if (check != "ok") {
            for (char& c : check)
                if (c == '\n') c = ' ';
            why = "the file is malformed: " + check;
            return OpenResult::Damaged;
        }
    }

    // WAL: a commit is one append to the log, which survives a killed process without an
    // fsync per write. Where WAL is unavailable, fall back to a synced rollback journal.
    std::string mode;
    rc = queryText(db_, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK) return classify(rc, why);
    const bool wal = mode == "wal";
    if (!wal) log::warning("progress store: write-ahead log unavailable, using journal mode " + mode);
    rc = sqlite3_exec(db_, wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return classify(rc, why);
    // SQLite's own checkpoint would run inside whichever save crossed its mark, with two
    // fsyncs, in the middle of a ride; ours waits for a scene load or a pause (checkpoint()).
    if (wal) sqlite3_wal_hook(db_, &ProgressStore::walGrew, this);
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
    if (version == 0) {
        // Our mark without a version: the header was damaged, the rows may well be fine.
        why = "its version mark is missing";
        return OpenResult::Damaged;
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
        OpenResult result = classify(rc, why);
        rollback(db_);
        return retryLater(result) ? result : OpenResult::Unavailable;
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
    Values disk;
    Statement rows(db_, "SELECT key, value FROM progress");
    int rc = rows.prepared();
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(rows.get());
        if (rc != SQLITE_ROW) break;
        sqlite3_stmt* row = rows.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            log::warning("progress store: skipped a row whose key " + describeCell(row, 0) + " is not text");
            continue;
        }
        const unsigned char* rawKey = sqlite3_column_text(row, 0);
        std::string key(rawKey ? reinterpret_cast<const char*>(rawKey) : "", sqlite3_column_bytes(row, 0));
        if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            log::warning("progress store: skipped " + inQuotes(key) + ": stored value " +
                         describeCell(row, 1) + " is not an integer");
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
    return classify(rc, why);
}

bool ProgressStore::ensureIdentity(std::string& why) {
    int rc = readIdentity(db_, identity_);
    if (rc == SQLITE_OK && !identity_.empty()) return true;
    // A new store, or one an older build made: give it its identity, and fold it into the
    // main file at once so that a -wal can be judged against it from the next start on.
    identity_ = newIdentity();
    const std::string stamp = stampFor(identity_);
    rc = sqlite3_exec(db_, createSchemaSql().c_str(), nullptr, nullptr, nullptr);
    Statement insert(db_, kStampSql);
    if (rc == SQLITE_OK) rc = insert.prepared();
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(insert.get(), 1, stamp.data(), static_cast<int>(stamp.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(insert.get()) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
    }
    if (rc != SQLITE_OK) {
        why = errorText(db_, rc);
        return false;
    }
    sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    return true;
}

bool ProgressStore::prepareStatements(std::string& why) {
    // Keys only ever travel as bound parameters.
    int rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, &upsert_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM progress", -1, &clear_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kStampSql, -1, &stamp_, nullptr);
    if (rc == SQLITE_OK) return true;
    why = errorText(db_, rc);
    return false;
}

void ProgressStore::closeDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(clear_);
    sqlite3_finalize(stamp_);
    upsert_ = clear_ = stamp_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void ProgressStore::runFromMemory(const std::string& why) {
    closeDatabase();
    log::warning("progress store: cannot save progress in " + dataDir_.string() + " (" + why +
                 "); progress is kept in memory only for this run");
    loadReadOnly(false);
}

void ProgressStore::waitForLock(const std::string& why) {
    closeDatabase();
    retryOpen_ = true;
    log::warning("progress store: " + file_.string() + " is locked by another program (" + why +
                 "); progress is kept in memory until it is free, tried again at every save");
    loadReadOnly(false);
}

void ProgressStore::waitForSpace(const std::string& why) {
    closeDatabase();
    retryOpen_ = true;
    log::warning("progress store: cannot write to " + file_.string() + " (" + why +
                 "); progress is kept in memory until it can, tried again at every save");
    loadReadOnly(false);
}

void ProgressStore::keepNewerFile(const std::string& why) {
    closeDatabase();
    const bool loaded = loadReadOnly(true);
    log::warning("progress store: " + file_.string() + " was saved by a newer version of the game (" + why +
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
        log::info("progress store: " + file_.string() + " can be written again; saving resumes");
        return true;
    }
    closeDatabase();
    if (retryLater(result)) return false;  // still locked or full: the next save tries again
    // Never moved aside or written while running: another copy may be using it.
    retryOpen_ = false;
    log::warning("progress store: cannot save progress in " + dataDir_.string() + " (" + why +
                 "); progress is kept in memory only for this run");
    return false;
}

}  // namespace sky
