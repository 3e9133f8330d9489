/*
 * Gives each engine an empty start: its settings file sits in a temporary folder named after the
 * process id, so parallel runs do not collide, and is deleted before construction so no stored
 * value reaches the next engine.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include "register_all.h"

namespace iwfuzz {

const std::filesystem::path& scratch_dir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("ironwing-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::unique_ptr<engine::Engine> make_engine() {
    engine::EngineConfig config;
    config.settings_path = scratch_dir() / "settings.db";
    // Passing an error code keeps a failed removal from throwing.
    std::error_code ec;
    std::filesystem::remove(config.settings_path, ec);
    auto e = std::make_unique<engine::Engine>(config);
    e->log().set_sink([](const engine::LogLine&) {});
    ironwing::register_all(e->registry());
    return e;
}

void run_frames(engine::Engine& engine, int frames) {
    for (int i = 0; i < frames && !engine.app().quit_requested(); ++i) engine.step_frame();
}

}  // namespace iwfuzz
