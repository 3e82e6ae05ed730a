#include "engine/platform/StoreSql.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <system_error>
#include <vector>

namespace sky::storesql {

namespace fs = std::filesystem;

Statement::Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

std::string createSchemaSql() {
    // IF NOT EXISTS: another copy may have created it between our look and our lock.
    return "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
           "CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
           "PRAGMA application_id = " +
           std::to_string(kApplicationId) + ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
}

namespace {

std::string hexOf(uint64_t word, int digits) {
    static const char* const hex = "0123456789abcdef";
    std::string out;
    for (int k = 0; k < digits; ++k, word >>= 4) out.push_back(hex[word & 15]);
    return out;
}

std::string randomHex(int bytes) {
    static std::random_device device;
    std::string out;
    for (int i = 0; i < bytes; i += 4) out += hexOf(device(), 8);
    return out;
}

// A save's nonce only has to differ from the last one's; the device costs tens of
// microseconds a call on some machines (every coin is a save), so it only seeds.
std::string nonceHex() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        return std::mt19937_64((uint64_t(device()) << 32) | device());
    }();
    return hexOf(generator(), 16);
}

}  // namespace

std::string newIdentity() {
    return randomHex(16);
}

std::string stampFor(const std::string& identity) {
    return identity + ":" + nonceHex();
}

int readIdentity(sqlite3* db, std::string& identity) {
    identity.clear();
    std::string table;
    int rc = queryText(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'meta'", table);
    if (rc == SQLITE_ERROR) return SQLITE_OK;  // no such row: an older build's store
    if (rc != SQLITE_OK) return rc;
    std::string stamp;
    rc = queryText(db, "SELECT value FROM meta WHERE name = 'store'", stamp);
    if (rc == SQLITE_ERROR) return SQLITE_OK;
    if (rc != SQLITE_OK) return rc;
    identity = stamp.substr(0, stamp.find(':'));
    return SQLITE_OK;
}

namespace {

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// SQLite's log checksum: pairs of 32-bit words, read in the byte order the header names.
void logChecksum(bool big, const uint8_t* data, size_t size, uint32_t sum[2]) {
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint32_t x0, x1;
        if (big) {
            x0 = bigEndian(data + i);
            x1 = bigEndian(data + i + 4);
        } else {
            std::memcpy(&x0, data + i, 4);
            std::memcpy(&x1, data + i + 4, 4);
        }
        sum[0] += x0 + sum[1];
        sum[1] += x1 + sum[0];
    }
}

}  // namespace

LogFit judgeLog(const fs::path& file) {
    const fs::path logFile = withSuffix(file, "-wal");
    std::ifstream in(logFile, std::ios::binary);
    if (!in) return LogFit::Fits;  // no log, nothing to replay
    std::array<uint8_t, 32> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return LogFit::Unknown;

    std::string identity;
    int64_t metaPage = 0, pageSize = 0;
    {
        sqlite3* db = nullptr;
        bool read = sqlite3_open_v2(immutableUri(file).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                    nullptr) == SQLITE_OK &&
                    readIdentity(db, identity) == SQLITE_OK && !identity.empty() &&
                    queryInt(db, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = 'meta'",
                             metaPage) == SQLITE_OK &&
                    queryInt(db, "PRAGMA page_size", pageSize) == SQLITE_OK;
        sqlite3_close_v2(db);
        if (!read || metaPage < 2) return LogFit::Unknown;
    }
    const uint32_t magic = bigEndian(header.data());
    if ((magic & ~1u) != 0x377f0682u || bigEndian(header.data() + 8) != uint32_t(pageSize))
        return LogFit::Unknown;
    const bool big = magic & 1;
    uint32_t sum[2] = {0, 0};
    logChecksum(big, header.data(), 24, sum);
    if (sum[0] != bigEndian(header.data() + 24) || sum[1] != bigEndian(header.data() + 28))
        return LogFit::Unknown;

    // Frames count once their transaction's commit frame is valid; SQLite stops at the
    // first frame that is not.
    std::vector<uint8_t> frame(24 + size_t(pageSize));
    bool pendingForeign = false, pendingOurs = false, foreign = false, ours = false;
    while (in.read(reinterpret_cast<char*>(frame.data()), std::streamsize(frame.size()))) {
        const uint8_t* h = frame.data();
        if (std::memcmp(h + 8, header.data() + 16, 8) != 0 || bigEndian(h) == 0) break;
        logChecksum(big, h, 8, sum);
        logChecksum(big, h + 24, size_t(pageSize), sum);
        if (sum[0] != bigEndian(h + 16) || sum[1] != bigEndian(h + 20)) break;
        if (bigEndian(h) == uint32_t(metaPage)) {
            const auto* page = reinterpret_cast<const char*>(h + 24);
            const bool names =
                std::string_view(page, size_t(pageSize)).find(identity + ":") != std::string_view::npos;
            (names ? pendingOurs : pendingForeign) = true;
        }
        if (bigEndian(h + 4) != 0) {  // commit frame
            foreign = foreign || pendingForeign;
            ours = ours || pendingOurs;
            pendingForeign = pendingOurs = false;
        }
    }
    if (foreign) return LogFit::Foreign;
    return ours ? LogFit::Fits : LogFit::Unknown;
}

bool syncToDisk(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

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

bool isWriteFailure(int rc) {
    return (rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_IOERR;
}

bool isEnvironmentFailure(int rc) {
    if (isLockFailure(rc) || isWriteFailure(rc)) return true;
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_NOMEM:
        case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

bool isDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

std::string errorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text.empty() ? sqlite3_errstr(rc) : text;
}

std::string inQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    out.append(text);
    out.push_back('"');
    return out;
}

std::string describeCell(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_NULL:
            return "null";
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_column_int64(row, column)) + " (integer)";
        case SQLITE_FLOAT:
            return std::to_string(sqlite3_column_double(row, column)) + " (real)";
        case SQLITE_BLOB:
            return "a blob of " + std::to_string(sqlite3_column_bytes(row, column)) + " bytes";
        default: {
            const unsigned char* raw = sqlite3_column_text(row, column);
            std::string text(raw ? reinterpret_cast<const char*>(raw) : "",
                             sqlite3_column_bytes(row, column));
            if (text.size() > 40) text = text.substr(0, 40) + "...";
            return "'" + text + "' (text)";
        }
    }
}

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

int readMarks(sqlite3* db, Marks& marks) {
    int rc = queryInt(db, "SELECT count(*) FROM sqlite_master", marks.tables);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA application_id", marks.appId);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", marks.version);
    return rc;
}

void rollback(sqlite3* db) {
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int quickCheck(sqlite3* db, std::string& verdict) {
    return queryText(db, "PRAGMA quick_check(1)", verdict);
}

namespace {

// A key and value worth keeping: the same rules as a normal load, without its warnings,
// and no key that runs into zeros.
bool keep(sqlite3_stmt* row, Values& out) {
    if (sqlite3_column_type(row, 1) != SQLITE_TEXT || sqlite3_column_type(row, 2) != SQLITE_INTEGER)
        return false;
    int64_t value = sqlite3_column_int64(row, 2);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    const unsigned char* raw = sqlite3_column_text(row, 1);
    std::string key(raw ? reinterpret_cast<const char*>(raw) : "", sqlite3_column_bytes(row, 1));
    // A cell cut short by the damage reads as zeros past the cut: no key of ours holds one.
    if (key.find('\0') != std::string::npos) return false;
    out[std::move(key)] = int32_t(value);
    return true;
}

enum class Step { Done, Damaged };

// Far more rows than a store of ours ever holds; a bound on a walk through damage.
constexpr int64_t kMaxVisits = 1'000'000;

// Reads rows in rowid order from `from`; `next` ends one past the last row read.
// `firstFailed` tells whether the very first step failed.
Step scanFrom(sqlite3_stmt* scan, int64_t& next, Salvage& s, bool& firstFailed) {
    sqlite3_reset(scan);
    sqlite3_bind_int64(scan, 1, next);
    firstFailed = false;
    for (bool first = true;; first = false) {
        int rc = sqlite3_step(scan);
        if (rc == SQLITE_DONE) return Step::Done;
        if (rc != SQLITE_ROW) {
            firstFailed = first;
            return Step::Damaged;
        }
        int64_t rowid = sqlite3_column_int64(scan, 0);
        // A damaged tree can lead a cursor back to rows it has passed, for ever.
        if (++s.visited > kMaxVisits) return Step::Damaged;
        if (rowid < next) continue;
        if (!keep(scan, s.values)) ++s.rejected;
        if (rowid == std::numeric_limits<int64_t>::max()) return Step::Done;
        next = rowid + 1;
    }
}

bool startFails(sqlite3_stmt* scan, int64_t at) {
    sqlite3_reset(scan);
    sqlite3_bind_int64(scan, 1, at);
    int rc = sqlite3_step(scan);
    return rc != SQLITE_ROW && rc != SQLITE_DONE;
}

}  // namespace

Salvage salvageRows(sqlite3* db) {
    Salvage s;
    Statement scan(db, "SELECT rowid, key, value FROM progress WHERE rowid >= ?1 ORDER BY rowid");
    if (scan.prepared() != SQLITE_OK) {
        s.damaged = true;
        return s;
    }
    // A damaged leaf page fails every scan that starts among its rows and every scan that
    // walks into it. Past the failure point, find where scans start working again by
    // doubling the jump and then halving back to the first good start: whole pages of rows
    // beyond the damage are kept, and the number of probes stays logarithmic.
    int64_t next = std::numeric_limits<int64_t>::min();
    for (;;) {
        bool firstFailed = false;
        if (scanFrom(scan.get(), next, s, firstFailed) == Step::Done || s.visited > kMaxVisits) break;
        s.damaged = true;
        int64_t bad = next;  // a start that fails
        int64_t good = 0;
        bool found = false;
        for (int64_t jump = 1; jump > 0 && bad <= std::numeric_limits<int64_t>::max() - jump; jump *= 2) {
            if (!startFails(scan.get(), bad + jump)) {
                good = bad + jump;
                found = true;
                break;
            }
            bad += jump;
            if (jump > std::numeric_limits<int64_t>::max() / 2) break;
        }
        if (!found) break;
        while (good - bad > 1) {
            int64_t mid = bad + (good - bad) / 2;
            (startFails(scan.get(), mid) ? bad : good) = mid;
        }
        next = good;
    }
    return s;
}

}  // namespace sky::storesql
