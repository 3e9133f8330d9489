/*
 * Runs the settings store on real SQLite files in a temporary folder and checks its values, what
 * survives a crash and how it deals with files it cannot use. A test opens a store on the
 * fixture's path, closes it by leaving the scope and opens another on the same path to see what
 * reached the disk. Files that the store would not write itself are put there first, as raw bytes
 * or through SQL. Crashes and a change of user happen in a forked child. The captured log matters
 * as much as the values, since many tests fix the exact number of warnings.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/log.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable string that holds the whole
        // path. The name it makes is unique, so tests running at the same time do not meet.
        std::string pattern = (fs::temp_directory_path() / "iw-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The "store" folder is not created here. A test that opens a store first relies on the
        // store to make it.
        file_ = dir_ / "store" / "settings.db";
        // Keeps the messages in memory, where the helpers below count and search them.
        log_.capture();
    }
    void TearDown() override {
        std::error_code ec;
        // Takes an error code so that a failed removal does not throw out of the tear-down.
        fs::remove_all(dir_, ec);
    }

    int warnings() const {
        int n = 0;
        // The comparison counts as 1 or 0, so the sum is the number of warnings.
        for (const auto& l : log_.captured()) n += l.level == LogLevel::Warning;
        return n;
    }
    std::string log_text() const {
        std::string out;
        for (const auto& l : log_.captured()) out += engine::format_log_line(l) + "\n";
        return out;
    }
    // Files beside the store whose names start with `prefix`.
    std::vector<fs::path> beside(const std::string& prefix) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(file_.parent_path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
        // A directory is listed in no fixed order, so the result is sorted to be the same on every
        // run.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_, file_;
    Log log_;
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // This iterator reads raw characters without skipping white space, so the copy is exact and
    // can be compared byte for byte.
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Builds a database by hand, the way another tool or an older damaged file would look.
void make_db(const fs::path& p, const std::string& sql) {
    fs::create_directories(p.parent_path());
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it. The EXPECT below lets
    // the function go on to free the message and close the database.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// The table layout the store accepts as its own. With it a prepared file is opened in place and
// not moved aside, so a test can put unusual rows or a version number into it.
const char* kOwnSchema =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";

// The fallback is for an absent key alone. A stored 2 reads as false even with a fallback of true,
// because the value exists and is not 1.
TEST_F(SettingsTest, StoredIntegersReadAsBooleansOnlyWhenOne) {
    struct Case {
        // Empty means that the key is not stored at all, which differs from a stored 0.
        std::optional<int> stored;
        bool fallback;
        bool expected;
    };
    const Case cases[] = {
        {1, false, true},
        {0, true, false},
        {2, true, false},
        {-1, true, false},
        {2, false, false},
        {std::nullopt, true, true},
        {std::nullopt, false, false},
    };
    Settings s(file_, log_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        // Removes the value of the case before, so that an absent key is really absent.
        s.delete_key("flag");
        if (c.stored) s.set_int("flag", *c.stored);
        EXPECT_EQ(s.get_bool("flag", c.fallback), c.expected);
    }
    s.set_bool("on", true);
    s.set_bool("off", false);
    // Booleans are stored as the integers 1 and 0 and share their keys with the integers.
    EXPECT_EQ(s.get_int("on"), 1);
    EXPECT_EQ(s.get_int("off"), 0);
    EXPECT_EQ(s.get_int("missing"), 0);
    EXPECT_EQ(s.get_int("missing", 7), 7);
    EXPECT_EQ(warnings(), 0) << log_text();
}

// Each block closes its store before the next one opens the file, so the values must come from the
// disk. The keys cover both ends of the int range, a deleted key and a key that is written twice.
TEST_F(SettingsTest, ValuesPersistAcrossInstances) {
    {
        Settings s(file_, log_);
        s.set_int("max", INT_MAX);
        s.set_int("min", INT_MIN);
        s.set_int("neg", -1);
        s.set_bool("sound", true);
        s.set_int("gone", 5);
        s.delete_key("gone");
        s.set_int("CurrentLevel", 3);
        s.set_int("CurrentLevel", 4);
    }
    {
        Settings s(file_, log_);
        // The list is ordered by the bytes of the key, which puts the capital C of "CurrentLevel"
        // before the lower-case names.
        const std::vector<std::pair<std::string, int>> expected{
            {"CurrentLevel", 4}, {"max", INT_MAX}, {"min", INT_MIN}, {"neg", -1}, {"sound", 1}};
        EXPECT_EQ(s.all(), expected);
        EXPECT_FALSE(s.has_key("gone"));
        EXPECT_TRUE(s.persistent());
        // The write after it shows that clearing the store leaves it usable.
        s.delete_all();
        s.set_int("after", 1);
    }
    Settings s(file_, log_);
    EXPECT_EQ(s.all(), (std::vector<std::pair<std::string, int>>{{"after", 1}}));
    EXPECT_EQ(warnings(), 0) << log_text();
}

TEST_F(SettingsTest, WriteSurvivesKilledProcess) {
    // The writes are made in a child process, because the kill must leave no chance to clean up.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log quiet;
        quiet.capture();
        Settings s(file_, quiet);
        s.set_int("UnlockLevels", 6);
        s.set_int("CurrentLevel", 6);
        raise(SIGKILL);  // no destructor, no close: only what each write committed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checks that the child died by a signal. Had it ended normally, its destructors could have
    // saved the values and the test would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    Settings s(file_, log_);
    EXPECT_EQ(s.get_int("UnlockLevels"), 6);
    EXPECT_EQ(s.get_int("CurrentLevel"), 6);
    EXPECT_EQ(warnings(), 0) << log_text();
}

TEST_F(SettingsTest, BatchedWritesReachTheFileTogetherOrNotAtAll) {
    {
        // Creates the file with one committed value, so that the lost batch can be told from a
        // lost store.
        Settings s(file_, log_);
        s.set_int("Before", 1);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log quiet;
        quiet.capture();
        Settings s(file_, quiet);
        {
            // The batch is still open when the process dies, so both writes must vanish while
            // "Before" stays.
            Settings::Batch batch(s);
            s.set_int("CurrentLevel", 3);
            s.set_int("UnlockLevels", 3);
            raise(SIGKILL);  // between and after the two writes, nothing of the batch is in the file
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    {
        Settings s(file_, log_);
        EXPECT_EQ(s.get_int("Before"), 1);
        EXPECT_FALSE(s.has_key("CurrentLevel"));
        EXPECT_FALSE(s.has_key("UnlockLevels"));
        {
            // Batches nest, and only the end of the outermost one writes. When `inner` ends,
            // "CurrentLevel" is still held back until `outer` ends as well.
            Settings::Batch outer(s);
            {
                Settings::Batch inner(s);
                s.set_int("CurrentLevel", 4);
            }
            s.set_int("UnlockLevels", 4);
            Log other_log;
            other_log.capture();
            // Opened on the same file with a log of its own, so its messages do not count in
            // warnings(). It is declared after `outer` and therefore closed before the batch is
            // written.
            Settings reader(file_, other_log);  // what the file holds while the batch is open
            EXPECT_FALSE(reader.has_key("CurrentLevel"));
        }
    }
    Settings again(file_, log_);
    EXPECT_EQ(again.get_int("CurrentLevel"), 4);
    EXPECT_EQ(again.get_int("UnlockLevels"), 4);
    EXPECT_EQ(warnings(), 0) << log_text();
}

// The folder and the file belong to someone else and nobody may write them, as on a shared install.
TEST_F(SettingsTest, GoodFileInReadOnlyFolderOpensWithItsValues) {
    {
        Settings s(file_, log_);
        s.set_int("CurrentLevel", 5);
        s.set_int("UnlockLevels", 5);
    }
    ASSERT_FALSE(fs::exists(fs::path(file_.string() + "-shm")));  // a clean close leaves no -shm behind
    // mkdtemp makes a folder that only its owner may enter. The execute bits let another user pass
    // through to the store.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Nobody may write here, not even the owner, so no journal or other file can be created beside
    // the store.
    fs::permissions(file_.parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A process that has given up root cannot take it back, so this is done in a child. The result
    // returns as its exit code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root may write anywhere: the check runs as an ordinary user.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(10);
        Log log;
        log.capture();
        Settings s(file_, log);
        // Each failed check sets a bit of its own, so one exit code can report several: 5 means
        // values lost and session writes failed.
        int code = 0;
        if (s.get_int("CurrentLevel") != 5 || s.get_int("UnlockLevels") != 5) code |= 1;
        if (!log.contains(LogLevel::Warning, "cannot be written") || !log.contains("its 2 settings are read"))
            code |= 2;
        s.set_int("CurrentLevel", 6);  // kept for the session, without a warning per write
        // The one message is the warning from opening the file, so the write must not have added
        // another.
        if (s.get_int("CurrentLevel") != 6 || log.captured().size() != 1) code |= 4;
        // _exit skips the exit handlers and the buffers copied from the parent, which would
        // otherwise run or be written twice.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: values lost, 2: no warning, 4: session writes";
    // Write permission comes back before the store is opened again, and the tear-down needs it to
    // delete the file.
    fs::permissions(file_.parent_path(), fs::perms::owner_all);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    Settings s(file_, log_);
    EXPECT_EQ(s.get_int("CurrentLevel"), 5);  // the file was left as it was
}

// Keys are arbitrary bytes and must come back exactly as they went in: quotes and SQL words, an
// embedded zero byte, an empty key, non-ASCII letters and a very long one.
TEST_F(SettingsTest, KeysNeverReachSqlAsText) {
    const std::string keys[] = {
        "x'); DROP TABLE settings;--",
        "\"; DELETE FROM settings; --",
        "it's",
        std::string("nul\0inside", 10),
        "",
        "zoé ✓",
        std::string(5000, 'k'),
    };
    {
        Settings s(file_, log_);
        s.set_int("plain", 1);
        // The keys get 10 to 16 in turn, so two keys that were mixed up would show. The second
        // loop counts the same way.
        int n = 10;
        for (const auto& k : keys) s.set_int(k, n++);
    }
    Settings s(file_, log_);
    EXPECT_EQ(s.get_int("plain"), 1);
    int n = 10;
    // The fallback -1 is none of the stored values, so a missing key cannot pass for a found one.
    for (const auto& k : keys) EXPECT_EQ(s.get_int(k, -1), n++) << k.substr(0, 40);
    EXPECT_EQ(s.all().size(), std::size(keys) + 1);
    // A key cut off at its zero byte would have been stored as "nul".
    EXPECT_FALSE(s.has_key("nul"));
    EXPECT_EQ(warnings(), 0) << log_text();
}

// Four kinds of damage must end alike: the old file is kept under a new name, one warning names
// both paths, and an empty store that can save takes its place.
TEST_F(SettingsTest, UnusableFileIsMovedAsideAndStoreStartsFresh) {
    struct Case {
        const char* name;
        // Puts the damaged file at the given path, before any store is opened.
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& p) { write_file(p, std::string("\x01\xffnot a database at all", 22)); }},
        {"truncated database",
         [](const fs::path& p) {
             // The 2000 rows make the file many pages long, so cutting it in half leaves a proper
             // header with data missing behind it. One transaction around them saves a commit for
             // each row.
             std::string sql = std::string(kOwnSchema) + "BEGIN;";
             for (int i = 0; i < 2000; ++i)
                 sql += "INSERT INTO settings VALUES ('key" + std::to_string(i) + "', 1);";
             make_db(p, sql + "COMMIT;");
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
        {"foreign tables",
         [](const fs::path& p) { make_db(p, "CREATE TABLE scores (name TEXT, points INTEGER);"); }},
        {"other columns",
         [](const fs::path& p) {
             make_db(p, "CREATE TABLE settings (key TEXT PRIMARY KEY, value REAL, note TEXT);");
         }},
    };
    const std::regex aside_name(R"(settings\.db\.corrupt-\d{8}T\d{6}Z)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Clears the files the last case moved aside, because exactly one is expected below.
        fs::remove_all(file_.parent_path(), ec);
        log_.clear_captured();
        c.make(file_);
        // Taken before the store opens the file, to prove later that it was moved as it was and
        // not altered.
        const std::string bytes = read_file(file_);
        {
            Settings s(file_, log_);
            EXPECT_EQ(warnings(), 1) << log_text();
            EXPECT_TRUE(log_.contains(LogLevel::Warning, file_.string())) << log_text();
            EXPECT_TRUE(s.all().empty());
            EXPECT_TRUE(s.persistent());
            s.set_int("fresh", 42);
        }
        const auto aside = beside("settings.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(), aside_name)) << aside[0];
        EXPECT_EQ(read_file(aside[0]), bytes);
        EXPECT_TRUE(log_.contains(aside[0].string())) << log_text();

        log_.clear_captured();
        // The fresh file is a normal store: its value is there, and a second opening has nothing
        // to warn about.
        Settings again(file_, log_);
        EXPECT_EQ(again.get_int("fresh"), 42);
        EXPECT_EQ(warnings(), 0) << log_text();
    }
}

TEST_F(SettingsTest, MovedAsideFilesAreNeverOverwrittenAndTakeTheirJournal) {
    write_file(file_, "first garbage");
    // A journal belongs to its database by name. If it stayed behind, it would lie beside the new
    // store that takes over the old name.
    write_file(fs::path(file_.string() + "-wal"), "first journal");
    { Settings s(file_, log_); }
    write_file(file_, "second garbage");
    { Settings s(file_, log_); }
    EXPECT_EQ(warnings(), 2) << log_text();

    // Both recoveries may fall in the same second; the second must pick a name of its own.
    std::vector<std::string> mains, wals;
    for (const auto& p : beside("settings.db.corrupt-")) {
        const std::string name = p.filename().string();
        (name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0 ? wals : mains)
            .push_back(read_file(p));
    }
    // Sorted by content, as the order of the two names need not be the order in which the files
    // were moved.
    std::sort(mains.begin(), mains.end());
    EXPECT_EQ(mains, (std::vector<std::string>{"first garbage", "second garbage"}));
    // Only the first file had a journal, so there is one and it was not lost or overwritten in the
    // second recovery.
    EXPECT_EQ(wals, (std::vector<std::string>{"first journal"}));
}

TEST_F(SettingsTest, EntriesThatAreNotInt32AreIgnoredByName) {
    // SQLite converts to a column's type only where nothing is lost, so 'abc' and 1.5 stay as they
    // are in an INTEGER column. 4294967296 is 2 to the power of 32: cut to 32 bits it would read
    // as 0, so it has to be refused and not shortened.
    make_db(
        file_,
        std::string(kOwnSchema) +
            "INSERT INTO settings VALUES ('good', 3), ('text', 'abc'), ('huge', 4294967296), ('real', 1.5);");
    Settings s(file_, log_);
    EXPECT_EQ(s.all(), (std::vector<std::pair<std::string, int>>{{"good", 3}}));
    // One warning lists all three bad keys, and the good row is still read.
    EXPECT_EQ(warnings(), 1) << log_text();
    for (const char* name : {"\"text\"", "\"huge\"", "\"real\"", "settings.db"})
        EXPECT_TRUE(log_.contains(LogLevel::Warning, name)) << name << "\n" << log_text();
    // The file itself is kept, so a later write simply replaces the bad entry.
    EXPECT_TRUE(beside("settings.db.corrupt-").empty());
    // Uses one of the refused keys, to show that a bad row does not block its name.
    s.set_int("huge", 1);
    EXPECT_EQ(s.get_int("huge"), 1);
}

// If no file can be made, the store still works for the session and says so once. The paths are
// made directly under the test's folder and do not use file_.
TEST_F(SettingsTest, UnusableLocationWorksInMemory) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> make;  // returns the store path to open
    };
    const Case cases[] = {
        {"folder is a file",
         [](const fs::path& d) {
             // A plain file stands where the store's folder would have to be, so the folder cannot
             // be created.
             write_file(d / "blocker", "x");
             return d / "blocker" / "settings.db";
         }},
        {"file is a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "settings.db");
             return d / "settings.db";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear_captured();
        const fs::path p = c.make(dir_);
        Settings s(p, log_);
        EXPECT_EQ(warnings(), 1) << log_text();
        EXPECT_TRUE(log_.contains(LogLevel::Warning, "in memory")) << log_text();
        EXPECT_FALSE(s.persistent());
        s.set_bool("sound", false);
        s.set_int("CurrentLevel", 2);
        // The fallback is the opposite of the stored value, so a false can only come from the
        // store.
        EXPECT_FALSE(s.get_bool("sound", true));
        EXPECT_EQ(s.get_int("CurrentLevel"), 2);
        // Still the one warning from the opening: later writes must not repeat it.
        EXPECT_EQ(warnings(), 1) << log_text();
    }
    // The folder at the store's path is neither moved aside nor filled, unlike a damaged file.
    EXPECT_TRUE(fs::is_directory(dir_ / "settings.db"));
    EXPECT_TRUE(fs::is_empty(dir_ / "settings.db"));
}

TEST_F(SettingsTest, FileFromNewerFormatIsLeftAlone) {
    // The table is one the store could read; only the version number sets the file apart. It must
    // be treated as the work of a newer program and not as damage.
    make_db(file_,
            std::string(kOwnSchema) + "INSERT INTO settings VALUES ('a', 1); PRAGMA user_version = 99;");
    const std::string bytes = read_file(file_);
    {
        Settings s(file_, log_);
        EXPECT_EQ(warnings(), 1) << log_text();
        EXPECT_FALSE(s.persistent());
        s.set_int("a", 2);
        EXPECT_EQ(s.get_int("a"), 2);
    }
    // The write of 2 stayed in memory: the file is unchanged to the byte and was not moved aside.
    EXPECT_EQ(read_file(file_), bytes);
    EXPECT_TRUE(beside("settings.db.corrupt-").empty());
}

TEST_F(SettingsTest, FailedWriteKeepsValueAndIsSavedByTheNextWrite) {
    Settings s(file_, log_);
    s.set_int("before", 1);

    // Another process holding the write lock makes the next commit fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait until the first
    // write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s.set_int("blocked", 2);
    s.delete_key("before");
    // One warning for the failed write and one for the failed deletion. The values in memory
    // change all the same.
    EXPECT_EQ(warnings(), 2) << log_text();
    EXPECT_TRUE(log_.contains(LogLevel::Warning, "\"blocked\"")) << log_text();
    EXPECT_EQ(s.get_int("blocked"), 2);
    EXPECT_FALSE(s.has_key("before"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The first write after the lock is gone also saves what failed before, the deletion included.
    // The file then holds "after" and "blocked" but not "before".
    s.set_int("after", 3);
    EXPECT_EQ(warnings(), 2) << log_text();
    Settings reopened(file_, log_);
    EXPECT_EQ(reopened.all(), (std::vector<std::pair<std::string, int>>{{"after", 3}, {"blocked", 2}}));
}

// An unset, empty or relative XDG_DATA_HOME is passed over, and the path is then built from HOME.
TEST(SettingsDefaultPath, FollowsXdgDataHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg/ironwing/settings.db"},
        {nullptr, "/home/u", "/home/u/.local/share/ironwing/settings.db"},
        {"", "/home/u", "/home/u/.local/share/ironwing/settings.db"},
        {"relative/dir", "/home/u", "/home/u/.local/share/ironwing/settings.db"},
    };
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    // Copied into strings, because the pointers from getenv may no longer be valid once the
    // variables are changed.
    const std::optional<std::string> saved_xdg = old_xdg ? std::optional<std::string>(old_xdg) : std::nullopt;
    const std::optional<std::string> saved_home =
        old_home ? std::optional<std::string>(old_home) : std::nullopt;
    for (const Case& c : cases) {
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(Settings::default_path(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    // Environment variables belong to the whole process, so they are put back for the tests that
    // follow. The loop uses EXPECT, so a wrong path does not skip this.
    saved_xdg ? setenv("XDG_DATA_HOME", saved_xdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    saved_home ? setenv("HOME", saved_home->c_str(), 1) : unsetenv("HOME");
}

}  // namespace
