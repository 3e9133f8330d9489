// Effects on sprites built in code, over a fresh data root holding one small sprite collection.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/engine.h"
#include "sprite2d/sprite.h"
#include "support/test_engine.h"

namespace effects_test {

inline std::filesystem::path fresh_root(const char* sprites_json) {
    std::random_device rd;
    for (;;) {
        auto p = std::filesystem::temp_directory_path() / ("ironwing-kits-" + std::to_string(rd()));
        if (std::filesystem::create_directories(p / "assets" / "sprites")) {
            std::ofstream(p / "assets" / "sprites" / "kit.json") << sprites_json;
            return p;
        }
    }
}

inline engine::EngineConfig config_at(const std::filesystem::path& root, int width = 1920,
                                      int height = 1080) {
    engine::EngineConfig c;
    c.data_root = root;
    c.screen_width = width;
    c.screen_height = height;
    return c;
}

// An Euler angle read in (-180, 180].
inline float signed_angle(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees <= -180) degrees += 360;
    return degrees;
}

class EffectsTest : public ::testing::Test {
protected:
    ~EffectsTest() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // An object with a 1 x 1 sprite and the component T, set up by `setup` before its hooks run.
    template <class T, class F>
    T& make(const std::string& name, engine::Vec3 at, F setup) {
        eng->begin_batch();
        engine::GameObject& o = eng->create_object(name);
        o.set_position(at);
        auto& s = o.add_component<engine::Sprite>();
        s.collection.path = "sprites/kit.json";
        s.spriteName = "a";
        T& t = o.add_component<T>();
        setup(t);
        eng->end_batch();
        return t;
    }
    template <class T>
    T& make(const std::string& name, engine::Vec3 at = {}) {
        return make<T>(name, at, [](T&) {});
    }
    static engine::Sprite& sprite_of(engine::Component& c) { return c.require_component<engine::Sprite>(); }
    // Runs every frame up to and including frame n (the first frame is 0).
    void until_frame(int64_t n) {
        while (eng->time().frame_count() <= n) eng->step_frame();
    }

    std::filesystem::path root_ = fresh_root(R"({ "sprites": [ { "name": "a", "size": [1, 1] } ] })");
    iwtest::TestEngine eng{config_at(root_)};
};

}  // namespace effects_test
