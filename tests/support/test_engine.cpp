/*
 * Gives a test an engine of its own: the scratch folder is made first, the statics are reset and
 * the settings path filled in while the engine's constructor argument is evaluated, and log
 * capture starts once the engine exists.
 */
#include "support/test_engine.h"

#include <fstream>
#include <random>

#include "statics.h"

namespace iwtest {

namespace {
// Runs before the engine is built: its services may read statics and open the settings file at once.
engine::EngineConfig prepare(engine::EngineConfig config, const std::filesystem::path& temp) {
    ironwing::reset_statics();
    if (config.settings_path.empty()) config.settings_path = temp / "settings.db";
    return config;
}
}  // namespace

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    // create_directories returns false for a folder that already exists, so a name already taken
    // draws a new number; other failures throw.
    do path_ = base / ("ironwing-test-" + std::to_string(rd()));
    while (!std::filesystem::create_directories(path_));
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write_file(const std::string& relative, const std::string& contents) const {
    auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
    return p;
}

TestEngine::TestEngine(engine::EngineConfig config) : engine_(prepare(std::move(config), temp_.path())) {
    engine_.log().capture();
}

std::string TestEngine::log_text() const {
    std::string out;
    for (auto& l : const_cast<TestEngine*>(this)->engine_.log().captured())
        out += engine::format_log_line(l) + "\n";
    return out;
}

}  // namespace iwtest
