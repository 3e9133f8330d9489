// An engine whose data root is a fresh folder holding a small sprite collection and library.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/engine.h"
#include "support/test_engine.h"

namespace sprite_test {

// Gives each test its own data folder under the system's temporary directory, fills it with a
// small set of sprites and clips, and starts an engine on it. create_directories returns false
// when the folder already exists, so a name that is taken leads to another draw and two tests do
// not share files. The folder must exist before the engine is configured, and it is removed again
// when the test ends.
inline std::filesystem::path fresh_root() {
    std::random_device rd;
    for (;;) {
        auto p = std::filesystem::temp_directory_path() / ("ironwing-sprites-" + std::to_string(rd()));
        if (std::filesystem::create_directories(p / "assets" / "sprites")) return p;
    }
}

class SpriteFixture : public ::testing::Test {
protected:
    SpriteFixture() {
        // Both root_ and eng are built before this body runs, so the files appear after the engine
        // exists but before a test creates its first object.
        write("sprites/kit.json", R"({ "sprites": [
            { "name": "a", "size": [1, 2], "color": [1, 0, 0] },
            { "name": "b", "size": [2, 1], "pivot": [0, 0], "color": [0.5, 0.5, 0.5, 0.5] },
            { "name": "f1", "size": [1, 1] }, { "name": "f2", "size": [1, 1] }, { "name": "f3", "size": [1, 1] },
            { "name": "filler3", "size": [0.3, 1.4] } ] })");
        write("sprites/other.json", R"({ "sprites": [ { "name": "on", "size": [0.8, 0.8] } ] })");
        write("sprites/kit_anim.json", R"({ "clips": [
            { "name": "walk", "frames": ["f1", "f2", "f3"], "fps": 10 },
            { "name": "hop", "frames": ["f1", "f2"], "fps": 10, "wrap": "once" },
            { "name": "swing", "frames": ["f1", "f2", "f3"], "fps": 10, "wrap": "pingPong" },
            { "name": "broken", "frames": ["f1", "nope", "nope"], "fps": 10 } ] })");
    }
    ~SpriteFixture() override {
        std::error_code ec;
        // The overload taking an error code reports failure through it instead of throwing out of
        // a destructor.
        std::filesystem::remove_all(root_, ec);
    }
    void write(const std::string& asset, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the engine can ask for it.
        std::ofstream(root_ / "assets" / asset, std::ios::binary) << text;
    }
    int lines(engine::LogLevel level) {
        int n = 0;
        // Counts exact matches of the level among the lines captured since the last
        // clear_captured().
        for (auto& l : eng.log().captured()) n += l.level == level;
        return n;
    }

    // Must stay declared above eng: members are initialised in order of declaration, and the
    // lambda below reads this path.
    std::filesystem::path root_ = fresh_root();
    iwtest::TestEngine eng{[this] {
        engine::EngineConfig c;
        c.data_root = root_;
        return c;
    }()};
};

}  // namespace sprite_test
