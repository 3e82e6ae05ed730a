// Damaged stores: moving a file aside with its companions, salvaging what it still holds,
// and replacing a store whose saves fail from the values in memory.
#include <sqlite3.h>

#include <chrono>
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

// What a moved-aside store still holds, read from a scratch copy so that the moved files
// stay exactly as they were. `note` tells the log what was left out.
Values salvageFrom(const fs::path& aside, std::string& note) {
    const fs::path scratch = withSuffix(aside, ".salvage");
    removeWithCompanions(scratch);
    std::error_code ec, walEc;
    fs::copy_file(aside, scratch, ec);
    const bool hadLog = fs::exists(withSuffix(aside, "-wal"), walEc);
    if (!ec && hadLog) fs::copy_file(withSuffix(aside, "-wal"), withSuffix(scratch, "-wal"), ec);
    if (ec) {
        removeWithCompanions(scratch);
        note = "; nothing could be kept (no room for a working copy: " + ec.message() + ")";
        return {};
    }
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
    removeWithCompanions(scratch);
    return kept;
}

}  // namespace

bool ProgressStore::moveAside(fs::path& aside, std::string& why) {
    aside = asideName(file_);
    // The companions go first and the store last: a stale log left beside a fresh store
    // would be replayed into it. Whatever cannot move puts the rest back.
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
    if (!ec) return true;
    bool restored = true;
    for (const auto& [from, to] : moved) {
        std::error_code backEc;
        fs::rename(to, from, backEc);
        restored = restored && !backEc;
    }
    why = ec.message() + (restored ? "" : "; part of it is left at " + aside.string());
    return false;
}

void ProgressStore::moveAsideAndStartFresh(const std::string& why, bool damaged) {
    closeDatabase();
    const std::string problem = file_.string() + " cannot be read as a progress store (" + why + ")";
    fs::path aside;
    std::string moveWhy;
    if (!moveAside(aside, moveWhy)) {
        log::error("progress store: " + problem + " and could not be moved aside (" + moveWhy +
                   "); progress is kept in memory only for this run");
        return;
    }

    // Rows read before the damage showed up, and whatever else of the file can be read.
    Values kept = std::move(values_);
    std::string note;
    if (damaged)
        for (auto& [key, value] : salvageFrom(aside, note)) kept.insert_or_assign(key, value);
    values_.clear();
    unsaved_.clear();
    std::string freshWhy;
    if (open(freshWhy) != OpenResult::Ok) {
        closeDatabase();
        values_ = std::move(kept);
        log::error("progress store: " + problem + "; moved it to " + aside.string() +
                   " but could not start a fresh store (" + freshWhy +
                   "); progress is kept in memory only for this run");
        return;
    }
    std::string keptText;
    if (!kept.empty())
        keptText = "; kept " + std::to_string(kept.size()) + " values that could still be read";
    else if (damaged && note.empty())
        keptText = "; none of its values could be read";
    log::error("progress store: " + problem + "; moved it to " + aside.string() +
               " and started a fresh store" + keptText + note);
    values_ = std::move(kept);
    for (const auto& entry : values_) unsaved_.insert(entry.first);
    if (!unsaved_.empty()) flush("the values kept from " + aside.string());
}

void ProgressStore::replaceAfterFailedSave(const std::string& why) {
    closeDatabase();
    const std::string problem = "saving to " + file_.string() + " failed (" + why + ")";
    // Memory holds every value this run has read or written: that is the whole store.
    for (const auto& entry : values_) unsaved_.insert(entry.first);
    fs::path aside;
    std::string moveWhy;
    if (!moveAside(aside, moveWhy)) {
        log::error("progress store: " + problem + " and the file could not be moved aside (" + moveWhy +
                   "); progress is kept in memory only for this run");
        return;
    }
    std::string freshWhy;
    OpenResult result = open(freshWhy);
    std::string saveWhy;
    if (result == OpenResult::Ok && savePending(saveWhy) == SQLITE_OK) {
        log::error("progress store: " + problem + "; moved it to " + aside.string() +
                   " and wrote a fresh store from the " + std::to_string(values_.size()) +
                   " values in memory");
        return;
    }
    closeDatabase();
    retryOpen_ = result == OpenResult::Ok || retryLater(result);
    log::error("progress store: " + problem + "; moved it to " + aside.string() +
               " but could not write a fresh store (" + (saveWhy.empty() ? freshWhy : saveWhy) + ")" +
               (retryOpen_ ? "; progress is kept in memory and tried again at every save"
                           : "; progress is kept in memory only for this run"));
}

}  // namespace sky
