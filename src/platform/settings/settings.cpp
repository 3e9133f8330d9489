#include "settings/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <system_error>

#include "core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The layout this build writes, kept in the file's user_version. A file from a newer build is left
// alone rather than moved aside, so going back to an older build never hides the player's data.
constexpr int kFormat = 1;

// Long enough to ride out a checkpoint by another connection, short enough not to stall a frame
// for long when another process holds the file.
constexpr int kBusyTimeoutMs = 200;

const std::string kCreateSchema =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = " +
    std::to_string(kFormat) + ";";

// SQLite leaves these beside the database; whatever moves the database must move them with it,
// or a fresh store would pick up the old file's journal.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string in_quotes(const fs::path& p) {
    return "\"" + p.string() + "\"";
}
std::string in_quotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}
std::string in_quotes(const std::string& s) {
    return in_quotes(std::string_view(s));
}

bool is_corruption(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// A prepared statement for the open-time checks, finalized on every way out.
class Query {
public:
    Query(sqlite3* db, const char* sql) : db_(db) { rc_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
    ~Query() { sqlite3_finalize(st_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
    int rc() const { return rc_; }
    // True while a row is available; on an error, ok() turns false.
    bool next() {
        if (!st_ || !ok()) return false;
        rc_ = sqlite3_step(st_);
        return rc_ == SQLITE_ROW;
    }
    int type(int col) const { return sqlite3_column_type(st_, col); }
    int64_t integer(int col) const { return sqlite3_column_int64(st_, col); }
    std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, col))) : std::string();
    }
    std::string error() const { return sqlite3_errmsg(db_); }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string utc_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Renames without ever replacing an existing file; returns 0 or an errno value.
int rename_noreplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // File systems without the flag: a check first, racy only against another process doing
    // the same thing at the same second.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
    if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
    return errno;
}

fs::path with_suffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

// True for a non-empty file that does not open with SQLite's header. Such a file is refused before
// SQLite sees it: SQLite takes a journal beside a file shorter than a page for stale and deletes it,
// and that journal is to be kept with the file it came with.
bool foreign_header(const fs::path& p) {
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with the terminating zero
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return false;  // absent, or unreadable: SQLite reports that itself
    char head[sizeof kMagic] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n > 0 && (n < sizeof head || std::memcmp(head, kMagic, sizeof head) != 0);
}

bool exists_quietly(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

Settings::Settings(fs::path path, Log& log) : path_(std::move(path)), log_(&log) {
    try {
        open();
    } catch (const std::exception& e) {
        close_db();
        values_.clear();
        log_->warning("settings: cannot open " + in_quotes(path_) + ": " + e.what() +
                      "; settings are kept in memory for this session");
    }
}

Settings::~Settings() {
    try {
        std::string error;
        if (!flush(error))
            log_->warning("settings: the last changes could not be saved to " + in_quotes(path_) +
                          " before closing (" + error + "); they are lost");
    } catch (...) {
        // A destructor has nowhere to send a failure beyond the log it just failed to write.
    }
    close_db();
}

fs::path Settings::default_path() {
    // Relative values are to be ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return fs::path(xdg) / "ironwing" / "settings.db";
    fs::path home;
    if (const char* h = std::getenv("HOME"); h && h[0] != '\0') {
        home = h;
    } else {
        passwd pw{};
        passwd* found = nullptr;
        char buf[4096];
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    // Without any home (a stripped service environment) the store goes below the working folder.
    return home / ".local" / "share" / "ironwing" / "settings.db";
}

void Settings::open() {
    if (path_.empty()) {
        log_->warning("settings: no settings file given; settings are kept in memory for this session");
        return;
    }
    std::error_code ec;
    if (fs::path dir = path_.parent_path(); !dir.empty()) {
        fs::create_directories(dir, ec);
        if (ec) {
            log_->warning("settings: cannot create the folder " + in_quotes(dir) + ": " + ec.message() +
                          "; settings are kept in memory for this session");
            return;
        }
    }

    std::string reason;
    switch (try_open(reason)) {
        case OpenResult::Ok:
            // SQLite quietly falls back to reading a file it may not write.
            if (sqlite3_db_readonly(db_, "main") == 1) open_read_only("the file is read-only");
            return;
        case OpenResult::Failed:
            if (exists_quietly(path_) && open_read_only(reason)) return;
            log_->warning("settings: cannot open " + in_quotes(path_) + ": " + reason +
                          "; settings are kept in memory for this session");
            return;
        case OpenResult::Newer:
            log_->warning("settings: " + in_quotes(path_) + " " + reason +
                          "; it is left as it is and settings are kept in memory for this session");
            return;
        case OpenResult::Corrupt:
            break;
    }

    const std::string what =
        "settings: " + in_quotes(path_) + " is not a usable settings file (" + reason + ")";
    fs::path aside;
    std::string move_error;
    if (!move_aside(aside, move_error)) {
        log_->warning(what + " and could not be moved aside (" + move_error +
                      "); it is left as it is and settings are kept in memory for this session");
        return;
    }
    std::string again;
    if (try_open(again) != OpenResult::Ok) {
        log_->warning(what + "; it was moved aside to " + in_quotes(aside) +
                      " but a fresh file could not be opened (" + again +
                      "); settings are kept in memory for this session");
        return;
    }
    log_->warning(what + "; it was moved aside to " + in_quotes(aside) + " and settings start empty");
}

// A file SQLite cannot write is still read: the player's progress shows, and a warning says that
// changes stay in memory. A WAL file needs its "-shm" beside it even to be read; in a folder where
// that cannot be made, the file is read as it stands on disk (immutable).
bool Settings::open_read_only(const std::string& why) {
    close_db();
    std::string reason;
    if (try_open(reason, true) != OpenResult::Ok) return false;
    const size_t count = values_.size();
    log_->warning("settings: " + in_quotes(path_) + " cannot be written (" + why + "); its " +
                  std::to_string(count) + (count == 1 ? " setting is" : " settings are") +
                  " read, but changes are kept in memory for this session only");
    return true;
}

namespace {

// "file:" URI of an absolute path, with the characters a URI gives meaning to escaped.
std::string file_uri(const fs::path& full, const char* query) {
    std::string out = "file:";
    for (unsigned char ch : full.string()) {
        if (ch == '%' || ch == '?' || ch == '#' || ch < 0x20 || ch >= 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "?" + query;
}

}  // namespace

Settings::OpenResult Settings::try_open(std::string& reason, bool read_only) {
    values_.clear();
    if (OpenResult r = connect(read_only, reason); r != OpenResult::Ok) return r;
    const OpenResult result = read_file(read_only, reason);
    if (result != OpenResult::Ok || read_only) close_db();
    return result;
}

Settings::OpenResult Settings::failure(int rc, std::string message, std::string& reason) {
    reason = std::move(message);
    return is_corruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
}

Settings::OpenResult Settings::connect(bool read_only, std::string& reason) {
    std::error_code ec;
    // An absolute name can never be taken for an SQLite "file:" URI.
    const fs::path full = fs::absolute(path_, ec);
    if (ec) {
        reason = ec.message();
        return OpenResult::Failed;
    }
    if (foreign_header(full)) {
        reason = "not an SQLite database";
        return OpenResult::Corrupt;
    }
    int rc = sqlite3_open_v2(
        full.c_str(), &db_,
        (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX,
        nullptr);
    if (read_only && rc == SQLITE_OK &&
        sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        close_db();
        rc = sqlite3_open_v2(file_uri(full, "immutable=1").c_str(), &db_,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close_db();
        return is_corruption(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return OpenResult::Ok;
}

// Every query below either succeeds or decides the outcome; each query is scoped to its function,
// so it is finalized before a failed connection is closed.
Settings::OpenResult Settings::read_file(bool read_only, std::string& reason) {
    if (OpenResult r = check_integrity(reason); r != OpenResult::Ok) return r;
    bool empty = false;
    if (OpenResult r = check_schema(empty, reason); r != OpenResult::Ok) return r;
    if (empty && read_only) return OpenResult::Ok;  // nothing stored yet, and nothing can be
    if (empty)
        if (int c = sqlite3_exec(db_, kCreateSchema.c_str(), nullptr, nullptr, nullptr); c != SQLITE_OK)
            return failure(c, sqlite3_errmsg(db_), reason);
    if (!read_only)
        if (OpenResult r = use_wal(reason); r != OpenResult::Ok) return r;
    std::map<std::string, int, std::less<>> loaded;
    std::string ignored;
    if (OpenResult r = read_values(loaded, ignored, reason); r != OpenResult::Ok) return r;
    if (!read_only)
        if (OpenResult r = prepare_statements(reason); r != OpenResult::Ok) return r;
    values_ = std::move(loaded);
    if (!ignored.empty())
        log_->warning(
            "settings: " + in_quotes(path_) +
            ": ignored entries that do not hold a 32-bit integer (they read as absent): " + ignored);
    return OpenResult::Ok;
}

Settings::OpenResult Settings::check_integrity(std::string& reason) {
    {
        Query check(db_, "PRAGMA quick_check(1)");
        if (!check.next()) return failure(check.rc(), check.error(), reason);
        if (std::string verdict = check.text(0); verdict != "ok") {
            reason = "integrity check: " + verdict;
            return OpenResult::Corrupt;
        }
    }
    Query q(db_, "PRAGMA user_version");
    if (!q.next()) return failure(q.rc(), q.error(), reason);
    if (const int64_t version = q.integer(0); version > kFormat) {
        reason = "was written by a newer version of the game (format " + std::to_string(version) + ")";
        return OpenResult::Newer;
    }
    return OpenResult::Ok;
}

// A file holds our one table (and its indexes) and nothing else, or is empty (`empty`).
Settings::OpenResult Settings::check_schema(bool& empty, std::string& reason) {
    empty = true;
    bool has_table = false;
    std::string foreign;
    {
        Query q(
            db_,
            "SELECT type, name, tbl_name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        while (q.next()) {
            empty = false;
            const std::string type = q.text(0), name = q.text(1), table = q.text(2);
            if (type == "table" && name == "settings")
                has_table = true;
            else if (!(type == "index" && table == "settings") && foreign.empty())
                foreign = type + " " + in_quotes(name);
        }
        if (!q.ok()) return failure(q.rc(), q.error(), reason);
    }
    if (empty) return OpenResult::Ok;
    if (!foreign.empty()) {
        reason = "unexpected " + foreign;
        return OpenResult::Corrupt;
    }
    if (!has_table) {
        reason = "no settings table";
        return OpenResult::Corrupt;
    }
    Query q(db_, "PRAGMA table_info(settings)");
    int columns = 0;
    bool layout = true;
    while (q.next()) {
        const std::string name = q.text(1);
        const int64_t pk = q.integer(5);
        ++columns;
        layout = layout && ((name == "key" && pk == 1) || (name == "value" && pk == 0));
    }
    if (!q.ok()) return failure(q.rc(), q.error(), reason);
    if (!layout || columns != 2) {
        reason = "the settings table does not have exactly the columns key (primary key) and value";
        return OpenResult::Corrupt;
    }
    return OpenResult::Ok;
}

Settings::OpenResult Settings::use_wal(std::string& reason) {
    // WAL keeps each commit to an append without a sync, which is what makes a write per change
    // cheap; a file system without WAL support stays on the rollback journal, which is slower but
    // just as safe.
    if (int c = sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr); is_corruption(c)) {
        reason = sqlite3_errmsg(db_);
        return OpenResult::Corrupt;
    }
    sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return OpenResult::Ok;
}

Settings::OpenResult Settings::prepare_statements(std::string& reason) {
    const struct {
        sqlite3_stmt** st;
        const char* sql;
    } statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&upsert_,
         "INSERT INTO settings (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&erase_, "DELETE FROM settings WHERE key = ?1"},
        {&clear_, "DELETE FROM settings"},
    };
    for (const auto& s : statements)
        if (int c = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr);
            c != SQLITE_OK)
            return failure(c, sqlite3_errmsg(db_), reason);
    return OpenResult::Ok;
}

// Entries that are not a text key with a 32-bit integer are left out and named in `ignored`.
Settings::OpenResult Settings::read_values(std::map<std::string, int, std::less<>>& loaded,
                                           std::string& ignored, std::string& reason) {
    Query q(db_, "SELECT key, value FROM settings");
    while (q.next()) {
        const bool text_key = q.type(0) == SQLITE_TEXT;
        const std::string key = text_key ? q.text(0) : std::string();
        const int64_t v = q.integer(1);
        if (text_key && q.type(1) == SQLITE_INTEGER && v >= INT32_MIN && v <= INT32_MAX) {
            loaded.emplace(key, static_cast<int>(v));
        } else {
            ignored += ignored.empty() ? "" : ", ";
            ignored += text_key ? in_quotes(key) : "(a key that is not text)";
        }
    }
    if (!q.ok()) return failure(q.rc(), q.error(), reason);
    return OpenResult::Ok;
}

void Settings::close_db() {
    for (sqlite3_stmt** st : {&begin_, &commit_, &upsert_, &erase_, &clear_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Settings::move_aside(fs::path& aside, std::string& reason) {
    const fs::path base = with_suffix(path_, ".corrupt-" + utc_stamp());
    for (int n = 0; n < 1000; ++n) {
        aside = n == 0 ? base : with_suffix(base, "-" + std::to_string(n));
        bool taken = exists_quietly(aside);
        for (const char* c : kCompanions) taken = taken || exists_quietly(with_suffix(aside, c));
        if (taken) continue;

        if (int err = rename_noreplace(path_, aside); err != 0) {
            if (err == EEXIST) continue;  // another process took the name just now
            reason = std::strerror(err);
            return false;
        }
        std::vector<std::pair<fs::path, fs::path>> moved{{path_, aside}};
        for (const char* c : kCompanions) {
            const fs::path from = with_suffix(path_, c), to = with_suffix(aside, c);
            if (!exists_quietly(from)) continue;
            if (int err = rename_noreplace(from, to); err != 0) {
                // Put everything back: a fresh store must never start beside the old journal.
                reason = "moving " + in_quotes(from) + ": " + std::strerror(err);
                for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                    rename_noreplace(it->second, it->first);
                return false;
            }
            moved.emplace_back(from, to);
        }
        return true;
    }
    reason = "no free name beside it";
    return false;
}

bool Settings::flush(std::string& error) {
    if (!db_) {
        pending_.clear();
        pending_clear_ = false;
        return true;
    }
    if (pending_.empty() && !pending_clear_) return true;

    auto run = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) error = sqlite3_errmsg(db_);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    };
    auto bind_key = [&](sqlite3_stmt* st, const std::string& key) {
        if (sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK)
            return true;
        error = sqlite3_errmsg(db_);
        return false;
    };

    bool ok = run(begin_);
    if (ok && pending_clear_) ok = run(clear_);
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        sqlite3_stmt* st = it->second ? upsert_ : erase_;
        ok = bind_key(st, it->first);
        if (ok && it->second) ok = sqlite3_bind_int(st, 2, *it->second) == SQLITE_OK;
        ok = ok && run(st);
    }
    ok = ok && run(commit_);
    if (!ok) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    pending_.clear();
    pending_clear_ = false;
    return true;
}

void Settings::end_batch() {
    if (--batch_depth_ == 0) write("the changes made together");
}

void Settings::write(std::string_view what) {
    if (batch_depth_ > 0) return;  // the batch's end writes everything at once
    std::string error;
    if (!flush(error))
        log_->warning("settings: could not save " + std::string(what) + " in " + in_quotes(path_) + ": " +
                      error +
                      "; the change is kept for this session and saved with the next write that succeeds");
}

int Settings::get_int(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Settings::set_int(std::string_view key, int value) {
    auto it = values_.find(key);
    // Rewriting the value the file already holds would only cost a commit.
    if (it != values_.end() && it->second == value && pending_.empty() && !pending_clear_) return;
    if (it == values_.end())
        it = values_.emplace(std::string(key), value).first;
    else
        it->second = value;
    pending_.insert_or_assign(it->first, value);
    write("the change to " + in_quotes(key));
}

bool Settings::get_bool(std::string_view key, bool fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second == 1;
}

void Settings::set_bool(std::string_view key, bool value) {
    set_int(key, value ? 1 : 0);
}

bool Settings::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Settings::delete_key(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    // Deleted in the file even when the copy lacks it: an entry ignored at open goes too.
    pending_.insert_or_assign(std::string(key), std::nullopt);
    write("the removal of " + in_quotes(key));
}

void Settings::delete_all() {
    values_.clear();
    pending_.clear();
    pending_clear_ = true;
    write("the removal of all settings");
}

std::vector<std::pair<std::string, int>> Settings::all() const {
    return {values_.begin(), values_.end()};
}

}  // namespace engine
