// Damaged stores: moving a file aside with its companions, salvaging what it still holds,
// and replacing a store whose saves fail from the values in memory.
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/ProgressStore.h"
#include "engine/platform/StoreSql.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using namespace storesql;

ProgressStore::StepHook& stepHook() {
    static ProgressStore::StepHook hook = nullptr;
    return hook;
}

void step(const char* name) {
    if (ProgressStore::StepHook hook = stepHook()) hook(name);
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

void removeWithCompanions(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(withSuffix(file, suffix), ec);
}

// One look at a copy of the store: whole when it passes the check, else row by row.
struct Look {
    bool opened = false;
    bool passed = false;
    Salvage rows;
};

Look look(const fs::path& file) {
    Look out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return out;
    }
    out.opened = true;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A cut-short file fails the schema's own sanity checks before a single row is read;
    // the copy is only read, so let it load.
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    std::string verdict;
    out.passed = quickCheck(db, verdict) == SQLITE_OK && verdict == "ok";
    out.rows = salvageRows(db);
    sqlite3_close_v2(db);
    return out;
}

// What a damaged store still holds, read from a scratch copy so that the file and its log
// stay exactly as they were. `note` tells the log what was left out.
Values salvageFrom(const fs::path& file, std::string& note) {
    const fs::path scratch = withSuffix(file, ".salvage");
    removeWithCompanions(scratch);
    std::error_code ec, walEc;
    fs::copy_file(file, scratch, ec);
    const bool hadLog = fs::exists(withSuffix(file, "-wal"), walEc);
    if (!ec && hadLog) fs::copy_file(withSuffix(file, "-wal"), withSuffix(scratch, "-wal"), ec);
    if (ec) {
        removeWithCompanions(scratch);
        note = "; nothing could be kept (no room for a working copy: " + ec.message() + ")";
        return {};
    }
    step("salvage copied");
    Look whole = look(scratch);
    Values kept = std::move(whole.rows.values);
    if (!whole.passed && hadLog) {
        // A log that breaks a sound file is not this file's log (one left by another data
        // folder) or is itself the damage: the file alone is the better record.
        fs::remove(withSuffix(scratch, "-wal"), ec);
        fs::remove(withSuffix(scratch, "-shm"), ec);
        Look alone = look(scratch);
        if (alone.passed) {
            kept = std::move(alone.rows.values);
            note = "; its write-ahead log did not fit it and was left out";
        }
    }
    step("salvage read");
    removeWithCompanions(scratch);
    return kept;
}

// A complete store holding `values`, written at `path` and synced to the disk. No journal:
// until it is renamed it is only a draft, thrown away if anything interrupts it.
bool writeStoreFile(const fs::path& path, const Values& values, std::string& why) {
    removeWithCompanions(path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const std::string identity = newIdentity();
    const std::string stamp = stampFor(identity);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr,
                          nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, createSchemaSql().c_str(), nullptr, nullptr, nullptr);
    {
        Statement insert(db, "INSERT INTO progress(key, value) VALUES(?1, ?2)");
        if (rc == SQLITE_OK) rc = insert.prepared();
        for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
            sqlite3_bind_text(insert.get(), 1, it->first.data(), static_cast<int>(it->first.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(insert.get(), 2, it->second);
            rc = sqlite3_step(insert.get()) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
            sqlite3_reset(insert.get());
        }
        Statement mark(db, kStampSql);
        if (rc == SQLITE_OK) rc = mark.prepared();
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(mark.get(), 1, stamp.data(), static_cast<int>(stamp.size()), SQLITE_STATIC);
            rc = sqlite3_step(mark.get()) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) why = errorText(db, rc);
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        why = "cannot close it";
    }
    if (rc == SQLITE_OK && !syncToDisk(path)) {
        rc = SQLITE_IOERR;
        why = std::string("cannot sync it: ") + std::strerror(errno);
    }
    return rc == SQLITE_OK;
}

fs::path lastGoodName(const fs::path& file) {
    return withSuffix(file, ".last-good");
}

// The values of the last good copy; empty when there is none or it cannot be read.
Values readLastGood(const fs::path& file) {
    const fs::path copy = lastGoodName(file);
    std::error_code ec;
    if (!fs::is_regular_file(copy, ec)) return {};
    sqlite3* db = nullptr;
    Values out;
    if (sqlite3_open_v2(immutableUri(copy).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK)
        out = salvageRows(db).values;
    sqlite3_close_v2(db);
    return out;
}

fs::path draftName(const fs::path& file) {
    return withSuffix(file, ".repairing");
}

fs::path finishedName(const fs::path& file) {
    return withSuffix(file, ".repaired");
}

bool isAsideOf(const fs::path& candidate, const fs::path& file) {
    const std::string name = candidate.filename().string();
    return name.starts_with(file.filename().string() + ".corrupt-") && !name.ends_with("-wal") &&
           !name.ends_with("-shm") && !name.ends_with(".salvage");
}

// A moved-aside name that already holds the file itself (a repair killed after linking it).
fs::path asideHolding(const fs::path& file) {
    struct stat target {};
    if (::stat(file.c_str(), &target) != 0) return {};
    std::error_code ec;
    for (auto it = fs::directory_iterator(file.parent_path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        struct stat st {};
        if (isAsideOf(it->path(), file) && ::stat(it->path().c_str(), &st) == 0 &&
            st.st_dev == target.st_dev && st.st_ino == target.st_ino)
            return it->path();
    }
    return {};
}

// Rows in the store as it stands (its -wal included); -1 when it cannot be read.
int64_t rowsIn(const fs::path& file) {
    sqlite3* db = nullptr;
    int64_t rows = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        queryInt(db, "SELECT count(*) FROM progress", rows) != SQLITE_OK)
        rows = -1;
    sqlite3_close_v2(db);
    return rows;
}

// The moved-aside file an older build's repair left when it was killed before its fresh
// store held anything: the newest one, moved aside at most a minute before the store was
// made, beside a store without rows.
fs::path unfinishedAside(const fs::path& file) {
    struct stat store {};
    if (::stat(file.c_str(), &store) != 0) return {};
    fs::path newest;
    struct timespec newestTime {};
    std::error_code ec;
    for (auto it = fs::directory_iterator(file.parent_path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        struct stat st {};
        if (!isAsideOf(it->path(), file) || ::stat(it->path().c_str(), &st) != 0) continue;
        if (newest.empty() || st.st_ctim.tv_sec > newestTime.tv_sec) {
            newest = it->path();
            newestTime = st.st_ctim;
        }
    }
    if (newest.empty() || newestTime.tv_sec + 60 < store.st_mtim.tv_sec ||
        newestTime.tv_sec > store.st_mtim.tv_sec + 1)
        return {};
    return rowsIn(file) == 0 ? newest : fs::path();
}

}  // namespace

void ProgressStore::setRepairStepHook(StepHook hook) {
    stepHook() = hook;
}

bool ProgressStore::moveAside(fs::path& aside, std::string& why) {
    // A repair killed after the file got its new name goes on under that name.
    fs::path held = asideHolding(file_);
    aside = held.empty() ? asideName(file_) : held;
    // The companions go first and the store last: a stale log left beside a fresh store
    // would be replayed into it. The store itself is linked, so it keeps its own name until
    // the new copy takes it. Whatever cannot move puts the rest back.
    std::vector<std::pair<fs::path, fs::path>> moved;
    bool linked = false;
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm", ""}) {
        const fs::path from = withSuffix(file_, suffix);
        const fs::path to = withSuffix(aside, suffix);
        std::error_code existsEc;
        if (!fs::exists(fs::symlink_status(from, existsEc))) continue;
        if (!*suffix) {
            if (!held.empty()) break;
            if (::link(from.c_str(), to.c_str()) == 0) {
                linked = true;
                break;
            }
        }
        fs::rename(from, to, ec);  // no hard links here: the new copy waits under its own name
        if (ec) break;
        moved.emplace_back(from, to);
    }
    if (!ec) {
        syncToDisk(dataDir_);
        return true;
    }
    bool restored = true;
    for (const auto& [from, to] : moved) {
        std::error_code backEc;
        fs::rename(to, from, backEc);
        restored = restored && !backEc;
    }
    if (linked) ::unlink(aside.c_str());
    why = ec.message() + (restored ? "" : "; part of it is left at " + aside.string());
    return false;
}

bool ProgressStore::swapIn(fs::path& aside, std::string& why) {
    if (!moveAside(aside, why)) {
        why = "it could not be moved aside: " + why;
        return false;
    }
    step("moved aside");
    std::error_code ec;
    fs::rename(finishedName(file_), file_, ec);
    if (ec) {
        why = "the repaired copy could not take its place: " + ec.message();
        return false;
    }
    syncToDisk(dataDir_);
    step("swapped in");
    return true;
}

bool ProgressStore::replaceStore(const Values& values, fs::path& aside, std::string& why) {
    const fs::path draft = draftName(file_);
    if (!writeStoreFile(draft, values, why)) {
        removeWithCompanions(draft);
        why = "no repaired copy could be written: " + why;
        return false;
    }
    step("copy written");
    // The rename makes the copy the one to finish with should anything stop us from here.
    std::error_code ec;
    fs::rename(draft, finishedName(file_), ec);
    if (ec || !syncToDisk(dataDir_)) {
        removeWithCompanions(draft);
        fs::remove(finishedName(file_), ec);
        why = "no repaired copy could be written: " + (ec ? ec.message() : std::string(std::strerror(errno)));
        return false;
    }
    step("copy finished");
    if (swapIn(aside, why)) return true;
    fs::remove(finishedName(file_), ec);  // the file is still in its place, as it was
    return false;
}

void ProgressStore::keepLastGoodCopy() {
    const fs::path draft = withSuffix(lastGoodName(file_), ".draft");
    std::string why;
    std::error_code ec;
    if (writeStoreFile(draft, values_, why)) {
        fs::rename(draft, lastGoodName(file_), ec);
        if (!ec) syncToDisk(dataDir_);
    }
    removeWithCompanions(draft);
}

void ProgressStore::settleInterruptedRepair() {
    std::error_code ec;
    removeWithCompanions(withSuffix(lastGoodName(file_), ".draft"));  // a copy cut short: the old one stands
    std::string dropped;
    for (const fs::path& scratch : {withSuffix(file_, ".salvage"), draftName(file_)}) {
        bool any = false;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            any = fs::exists(fs::symlink_status(withSuffix(scratch, suffix), ec)) || any;
        if (!any) continue;
        removeWithCompanions(scratch);
        fs::remove(withSuffix(scratch, "-journal"), ec);
        dropped += (dropped.empty() ? "" : ", ") + scratch.filename().string();
    }
    if (fs::exists(fs::symlink_status(finishedName(file_), ec))) {
        fs::path aside;
        std::string why;
        const bool damagedInPlace = fs::exists(fs::symlink_status(file_, ec));
        if (swapIn(aside, why)) {
            log::error("progress store: a repair of " + file_.string() +
                       " was interrupted after its repaired copy was complete; finished it" +
                       (damagedInPlace ? ", the damaged store is at " + aside.string() : std::string()));
        } else {
            log::error("progress store: a repair of " + file_.string() +
                       " was interrupted and cannot be finished (" + why + "); it is done again");
            fs::remove(finishedName(file_), ec);
        }
        return;
    }
    if (!dropped.empty()) {
        log::warning("progress store: a repair of " + file_.string() +
                     " was interrupted before its copy was complete; removed " + dropped +
                     ", the store is checked again as it stands");
        return;
    }
    const fs::path aside = unfinishedAside(file_);
    if (aside.empty()) return;
    std::string note;
    Values carried = salvageFrom(aside, note);
    if (carried.empty()) return;
    fs::path emptyAside;
    std::string why;
    if (replaceStore(carried, emptyAside, why)) {
        log::error("progress store: a repair was interrupted after " + aside.string() +
                   " was moved aside and before the fresh store held its values; carried " +
                   std::to_string(carried.size()) + " values from it into " + file_.string() + note);
    } else {
        log::error("progress store: a repair was interrupted after " + aside.string() +
                   " was moved aside, and its values cannot be carried over (" + why + ")");
    }
}

void ProgressStore::leaveOutForeignLog() {
    if (judgeLog(file_) != LogFit::Foreign) return;
    const fs::path logFile = withSuffix(file_, "-wal");
    const fs::path kept = withSuffix(file_, ("-wal.foreign-" + timestamp()).c_str());
    std::error_code ec;
    fs::rename(logFile, kept, ec);
    if (ec) {
        // Replaying it would mix another store into this one; the open check then judges it.
        log::error("progress store: " + logFile.string() +
                   " belongs to another store and cannot be moved aside (" + ec.message() + ")");
        return;
    }
    fs::remove(withSuffix(file_, "-shm"), ec);  // its index, built for the other log
    log::error("progress store: " + logFile.string() +
               " belongs to another store (another data folder's); left it out, unread, as " + kept.string());
}

void ProgressStore::moveAsideAndStartFresh(const std::string& why, bool damaged) {
    closeDatabase();
    const std::string problem = file_.string() + " cannot be read as a progress store (" + why + ")";
    // Rows read before the damage showed up, and whatever else of the file can be read.
    // Under them, the copy kept at the last clean close, for what the damage took.
    Values kept = std::move(values_);
    std::string note;
    if (damaged)
        for (auto& [key, value] : salvageFrom(file_, note)) kept.insert_or_assign(key, value);
    size_t fromCopy = 0;
    for (auto& [key, value] : readLastGood(file_)) fromCopy += kept.emplace(key, value).second;
    values_.clear();
    unsaved_.clear();
    fs::path aside;
    std::string replaceWhy;
    if (!replaceStore(kept, aside, replaceWhy)) {
        values_ = std::move(kept);
        log::error("progress store: " + problem + " and " + replaceWhy +
                   "; progress is kept in memory only for this run");
        return;
    }
    std::string freshWhy;
    if (open(freshWhy) != OpenResult::Ok) {
        closeDatabase();
        values_ = std::move(kept);
        log::error("progress store: " + problem + "; moved it to " + aside.string() +
                   " but could not open the fresh store (" + freshWhy +
                   "); progress is kept in memory only for this run");
        return;
    }
    std::string keptText;
    if (kept.size() > fromCopy)
        keptText = "; kept " + std::to_string(kept.size() - fromCopy) + " values that could still be read";
    else if (damaged && note.empty())
        keptText = "; none of its values could be read";
    if (fromCopy > 0)
        keptText += "; " + std::to_string(fromCopy) + " more (as they were at the last clean exit) from " +
                    lastGoodName(file_).string();
    log::error("progress store: " + problem + "; moved it to " + aside.string() +
               " and started a fresh store" + keptText + note);
}

void ProgressStore::replaceFromMemory(const std::string& problem) {
    closeDatabase();
    // Memory holds every value this run has read or written: that is the whole store.
    for (const auto& entry : values_) unsaved_.insert(entry.first);
    fs::path aside;
    std::string why;
    if (!replaceStore(values_, aside, why)) {
        log::error("progress store: " + problem + " and " + why +
                   "; progress is kept in memory only for this run");
        return;
    }
    std::string freshWhy;
    const Values held = values_;
    OpenResult result = open(freshWhy);
    values_ = held;
    if (result == OpenResult::Ok) {
        unsaved_.clear();
        erasePending_ = false;
        log::error("progress store: " + problem + "; moved it to " + aside.string() +
                   " and wrote a fresh store from the " + std::to_string(values_.size()) +
                   " values in memory");
        return;
    }
    closeDatabase();
    retryOpen_ = retryLater(result);
    log::error("progress store: " + problem + "; moved it to " + aside.string() +
               " and wrote a fresh store from memory but could not open it (" + freshWhy + ")" +
               (retryOpen_ ? "; progress is kept in memory and tried again at every save"
                           : "; progress is kept in memory only for this run"));
}

void ProgressStore::checkOnDisk() {
    if (!db_) return;
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0 || st.st_dev != fileDevice_ || st.st_ino != fileInode_) return;
    // A connection of its own: ours would answer from the pages it has cached.
    sqlite3* fresh = nullptr;
    std::string verdict;
    int rc = sqlite3_open_v2(file_.c_str(), &fresh, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(fresh, 1);
        sqlite3_busy_timeout(fresh, kBusyTimeoutMs);
        rc = quickCheck(fresh, verdict);
        if (rc != SQLITE_OK) verdict = errorText(fresh, rc);
    }
    sqlite3_close_v2(fresh);
    if (rc == SQLITE_OK && verdict == "ok") return;
    if (rc != SQLITE_OK && !isDamage(rc)) return;  // locked or unreadable for now: nothing learnt
    for (char& c : verdict)
        if (c == '\n') c = ' ';
    replaceFromMemory("the check of " + file_.string() + " found it damaged (" + verdict + ")");
}

}  // namespace sky
