// The test helper: an engine with a captured log, a fixed frame delta, a temporary folder and a
// stored-settings file of its own.
//
// Building one first resets the game's statics (ironwing::reset_statics), so a test starts from what
// a fresh process holds, whatever ran before it in the same executable. Unless the config names
// another file, the engine's stored settings live in settings.db of the temporary folder (and so do
// the caches kept beside them): a test never reaches the user's data folder. A test that reopens the
// store of an earlier engine passes that engine's settings_path().
#pragma once
#include <filesystem>
#include <string>

#include "core/engine.h"

namespace iwtest {

// A fresh folder below the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder and returns its path.
    std::filesystem::path write_file(const std::string& relative, const std::string& contents) const;

private:
    std::filesystem::path path_;
};

class TestEngine {
public:
    explicit TestEngine(engine::EngineConfig config = {});

    engine::Engine& operator*() { return engine_; }
    engine::Engine* operator->() { return &engine_; }
    engine::Engine& get() { return engine_; }
    engine::Log& log() { return engine_.log(); }

    // A fresh folder removed with the helper (for settings files and scene fixtures).
    const std::filesystem::path& temp_dir() const { return temp_.path(); }
    // The engine's stored-settings file: temp_dir()/settings.db unless the config named another.
    const std::filesystem::path& settings_path() const { return engine_.config().settings_path; }
    // Writes a file below the temporary folder and returns its path.
    std::filesystem::path write_file(const std::string& relative, const std::string& contents) const {
        return temp_.write_file(relative, contents);
    }
    // Every captured line as the runner would print it, one per line (for failure messages).
    std::string log_text() const;

private:
    TempDir temp_;  // made first and removed last: the engine's settings file is inside
    engine::Engine engine_;
};

}  // namespace iwtest
