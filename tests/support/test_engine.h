// The test helper: an engine with a captured log, a fixed frame delta and a temporary folder.
#pragma once
#include <filesystem>
#include <string>

#include "core/engine.h"

namespace iwtest {

class TestEngine {
public:
    explicit TestEngine(engine::EngineConfig config = {});
    ~TestEngine();

    engine::Engine& operator*() { return engine_; }
    engine::Engine* operator->() { return &engine_; }
    engine::Engine& get() { return engine_; }
    engine::Log& log() { return engine_.log(); }

    // A fresh folder removed with the helper (for settings files and scene fixtures).
    const std::filesystem::path& temp_dir() const { return temp_; }
    // Writes a file below the temporary folder and returns its path.
    std::filesystem::path write_file(const std::string& relative, const std::string& contents) const;
    // Every captured line as the runner would print it, one per line (for failure messages).
    std::string log_text() const;

private:
    std::filesystem::path temp_;
    engine::Engine engine_;
};

}  // namespace iwtest
