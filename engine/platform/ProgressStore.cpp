/*
 * Serves progress values from an in-memory map and pushes changes through to a SQLite file.
 * Opening fills values_; write() and eraseAll() change it first, record what is owed in unsaved_
 * or erasePending_, and call flush(). That reopens the database if an earlier open is to be
 * retried, checks that the path still names the opened file, and has savePending() commit
 * everything owed in one transaction. The debts are cleared only after the commit, so a later save
 * or the destructor can repeat a failed one.
 */
#include "engine/platform/ProgressStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/StoreSql.h"

namespace sky {

namespace fs = std::filesystem;
using namespace storesql;

ProgressStore::ProgressStore(fs::path dataDir)
    : dataDir_(std::move(dataDir)), file_(dataDir_ / "progress.db") {
    // Has to precede open(), which creates a database where the path is empty and would do so in
    // the middle of an unfinished repair.
    settleInterruptedRepair();
    std::string why;
    // Busy and Full set retryOpen_, so later saves try to open again. Unavailable and Newer leave
    // it false with db_ null, which makes write() return false for the rest of the run.
    switch (open(why)) {
        case OpenResult::Ok: {
            std::error_code ec;
            if (!fs::exists(withSuffix(file_, ".last-good"), ec)) keepLastGoodCopy();
            break;
        }
        case OpenResult::Unreadable:
            moveAsideAndStartFresh(why, false);
            break;
        case OpenResult::Damaged:
            moveAsideAndStartFresh(why, true);
            break;
        case OpenResult::Unavailable:
            runFromMemory(why);
            break;
        case OpenResult::Busy:
            waitForLock(why);
            break;
        case OpenResult::Full:
            waitForSpace(why);
            break;
        case OpenResult::Newer:
            keepNewerFile(why);
            break;
    }
}

ProgressStore::~ProgressStore() {
    checkOnDisk();
    // Last chance for a save that met a lock: nothing else would ever retry it.
    if ((db_ || retryOpen_) && (!unsaved_.empty() || erasePending_) && !flush("the values in memory")) {
        log::error("progress store: closing with " + std::to_string(unsaved_.size()) +
                   (erasePending_ ? " values and an erase" : " values") + " not saved to " + file_.string() +
                   "; they are lost");
    }
    // Skipped while anything is still owed to the file, so an earlier copy is not replaced after a
    // failed last save.
    if (persistent()) keepLastGoodCopy();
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
    std::error_code ec;
    std::filesystem::remove(withSuffix(file_, ".last-good"), ec);  // nothing of before may come back
    values_.clear();
    // Keys pending from before the erase have no value left to save; keys written later are added
    // again.
    unsaved_.clear();
    if (!db_ && !retryOpen_) return;
    // Stays set until a commit succeeds. If this flush fails and write("a", 3) follows, the next
    // transaction deletes all rows and then inserts a = 3.
    erasePending_ = true;
    flush("the erase of all values");
}

// SQLite calls this after a commit in WAL mode with the log's current page count: 3999 is only
// recorded, 4000 triggers a checkpoint.
int ProgressStore::walGrew(void* self, sqlite3* db, const char*, int pages) {
    auto* store = static_cast<ProgressStore*>(self);
    store->walPages_ = pages;
    // A run that never loads a scene still keeps its log to a bounded size.
    if (pages >= kWalPagesBound) {
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        store->walPages_ = 0;
    }
    // Any other code would be returned as the result of the commit, making a stored save look
    // failed.
    return SQLITE_OK;
}

void ProgressStore::checkpoint() {
    // The count also stays 0 without WAL, since the hook is not installed then.
    if (!db_ || walPages_ == 0) return;
    // Passive: folds what it can; a reader of another copy holding the log only delays it.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    walPages_ = 0;
}

bool ProgressStore::persistent() const {
    return db_ != nullptr && unsaved_.empty() && !erasePending_;
}

bool ProgressStore::flush(const std::string& what) {
    if (!db_ && (!retryOpen_ || !reopen())) return false;
    if (!fileStillInPlace()) return false;
    std::string why;
    // Counted now because savePending() empties the set on success.
    const size_t pending = unsaved_.size();
    int rc = savePending(why);
    if (rc != SQLITE_OK) {
        if (isDamage(rc)) {
            replaceFromMemory("saving to " + file_.string() + " failed (" + why + ")");
            // The repair reports no result itself, so success is judged by whether anything is
            // still owed.
            return persistent();
        }
        reportSaveFailure(what, why);
        return false;
    }
    if (saveFailureReported_) {
        log::info("progress store: saving to " + file_.string() + " works again; " + std::to_string(pending) +
                  " values caught up");
    }
    saveFailureReported_ = false;
    return true;
}

bool ProgressStore::saveKey(const std::string& key, int32_t value) {
    // SQLITE_STATIC makes no copy of the key; that holds because the binding is cleared before
    // this function returns.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, value);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE;
}

int ProgressStore::savePending(std::string& why) {
    // One transaction: a pending erase and the values written after it land together.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && erasePending_) {
        rc = sqlite3_step(clear_);
        sqlite3_reset(clear_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    for (auto key = unsaved_.begin(); rc == SQLITE_OK && key != unsaved_.end(); ++key) {
        auto it = values_.find(*key);
        if (it != values_.end() && !saveKey(it->first, it->second)) rc = sqlite3_extended_errcode(db_);
    }
    // The stamp shares the transaction with the values, so the log that carries them also names
    // its store.
    if (rc == SQLITE_OK && stamp_) {
        const std::string stamp = stampFor(identity_);
        sqlite3_bind_text(stamp_, 1, stamp.data(), static_cast<int>(stamp.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stamp_);
        sqlite3_reset(stamp_);
        rc = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        unsaved_.clear();
        erasePending_ = false;
        return SQLITE_OK;
    }
    // The message is read before the rollback, which runs on the same connection and could
    // overwrite it.
    why = errorText(db_, rc);
    rollback(db_);
    return rc;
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
        // Device and inode together identify the file; another file renamed onto the path has the
        // same name but a different inode.
        if (st.st_dev == fileDevice_ && st.st_ino == fileInode_) return true;
        closeDatabase();
        log::error(
            "progress store: " + file_.string() +
            " was replaced while the game was running; leaving it alone, progress is kept in memory only "
            "for this run");
        return false;
    }
    if (errno != ENOENT) return true;  // cannot tell; SQLite reports real trouble itself

    // Removed under us (a cleanup tool, a user): memory holds everything, so write it all back.
    closeDatabase();
    // Has to happen before open(): load() replaces values_ with the rows on disk plus the keys in
    // unsaved_, so from a newly created file unmarked values would vanish.
    for (const auto& entry : values_) unsaved_.insert(entry.first);
    std::string why;
    OpenResult result = open(why);
    if (result != OpenResult::Ok) {
        closeDatabase();
        retryOpen_ = retryLater(result);
        log::error("progress store: " + file_.string() +
                   " was removed while the game was running and cannot be created again (" + why + ")" +
                   (retryOpen_ ? "; progress is kept in memory until it can, tried again at every save"
                               : "; progress is kept in memory only for this run"));
        return false;
    }
    log::error("progress store: " + file_.string() + " was removed while the game was running; writing " +
               std::to_string(values_.size()) + " values back from memory");
    // The values are only marked as owed here; flush() goes on to savePending(), which writes
    // them.
    return true;
}

void ProgressStore::reportSaveFailure(const std::string& what, const std::string& why) {
    // One message per run of failures; flush() resets the flag after a successful save.
    if (saveFailureReported_) return;
    saveFailureReported_ = true;
    log::error("progress store: could not save " + what + " to " + file_.string() + " (" + why +
               "); keeping it in memory and trying again at the next save");
}

}  // namespace sky
