// The stored settings: a persistent store of named 32-bit integers (booleans are integers 1 / 0)
// kept in one SQLite file. Every write is committed before it returns, so a killed process keeps
// everything it already wrote; writes that belong together go in a batch, committed as one
// transaction when it ends (all of them or none). Reads come from an in-memory copy and never
// touch the file.
//
//   { engine::Settings::Batch batch(store);  store.set_int("A", 1);  store.set_int("B", 2); }
//
// The store never throws and never gives up on the session: a file that is not a settings store
// is renamed aside (never deleted) and a fresh one is started; a good file that cannot be written
// (a read-only file or folder) is read with its values and a warning that changes are not kept; a
// file or folder that cannot be used, or a write that fails, costs a warning and the values live
// in memory instead.
//
// Main thread only.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

class Settings {
public:
    // Opens or creates the store at `path` (and its folder). Warnings go to `log`.
    Settings(std::filesystem::path path, Log& log);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // $XDG_DATA_HOME/ironwing/settings.db when that variable holds an absolute path,
    // else ~/.local/share/ironwing/settings.db.
    static std::filesystem::path default_path();

    // An absent key reads `fallback`.
    int get_int(std::string_view key, int fallback = 0) const;
    void set_int(std::string_view key, int value);
    // An absent key reads `fallback`; a present one reads true exactly when it holds 1.
    bool get_bool(std::string_view key, bool fallback) const;
    // Stored as 1 / 0.
    void set_bool(std::string_view key, bool value);
    bool has_key(std::string_view key) const;
    void delete_key(std::string_view key);
    void delete_all();

    // Changes made while a batch lives reach the file together when the outermost batch ends.
    class Batch {
    public:
        explicit Batch(Settings& settings) : settings_(settings) { ++settings_.batch_depth_; }
        ~Batch() { settings_.end_batch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Settings& settings_;
    };

    // Every key with its integer, sorted by key.
    std::vector<std::pair<std::string, int>> all() const;
    const std::filesystem::path& path() const { return path_; }
    // False when the session runs on the in-memory copy only (the file could not be used).
    bool persistent() const { return db_ != nullptr; }

private:
    enum class OpenResult { Ok, Corrupt, Failed, Newer };

    void open();
    // `read_only`: read the values of a file this process cannot write, and leave it closed.
    OpenResult try_open(std::string& reason, bool read_only = false);
    // The steps of try_open, each setting `reason` when it does not return Ok.
    OpenResult connect(bool read_only, std::string& reason);
    OpenResult read_file(bool read_only, std::string& reason);
    OpenResult check_integrity(std::string& reason);  // and a format this version can read
    OpenResult check_schema(bool& empty, std::string& reason);
    OpenResult use_wal(std::string& reason);
    OpenResult read_values(std::map<std::string, int, std::less<>>& loaded, std::string& ignored,
                           std::string& reason);
    OpenResult prepare_statements(std::string& reason);
    static OpenResult failure(int rc, std::string message, std::string& reason);
    bool open_read_only(const std::string& why);
    void end_batch();
    void close_db();
    bool move_aside(std::filesystem::path& aside, std::string& reason);
    // Writes every change not yet in the file in one transaction; on failure the changes stay
    // queued for the next write and the SQLite message lands in `error`.
    bool flush(std::string& error);
    void write(std::string_view what);

    std::filesystem::path path_;
    Log* log_;
    std::map<std::string, int, std::less<>> values_;

    // Changes not yet committed to the file: a value, or nullopt for a deletion, applied after
    // clearing the table when `pending_clear_` is set.
    std::map<std::string, std::optional<int>, std::less<>> pending_;
    bool pending_clear_ = false;
    int batch_depth_ = 0;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
};

}  // namespace engine
