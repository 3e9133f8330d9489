// Drag tools under an orthographic camera (half-height 5, looking along +z from z = -10) on a
// 1920 x 1080 screen, so a world unit is 108 pixels; the pointer is pressed, moved and released a
// frame at a time at world points.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../effects/effects_fixture.h"
#include "camera/camera.h"
#include "core/engine.h"
#include "input/input.h"
#include "physics/physics_2d.h"
#include "sprite2d/sprite.h"
#include "ui/pointer_events.h"

namespace kit_test {

// Records the completion messages it receives, with the name of what finished ("" without one).
class Receiver : public engine::Component {
public:
    std::vector<std::string> got;
    void Done(engine::Ref<engine::GameObject> what) { got.push_back(what ? what->name() : ""); }
    static void describe(engine::Describe<Receiver>& d) { d.op("Done", &Receiver::Done); }
};

class KitTest : public ::testing::Test {
protected:
    KitTest() {
        engine::GameObject& cam = eng->create_object("Main Camera");
        cam.set_tag("MainCamera");
        cam.set_position({0, 0, -10});
        auto& c = cam.add_component<engine::Camera>();
        c.orthographic = true;
        c.orthographicSize = 5;
        engine::install_pointer_events(*eng);
    }
    ~KitTest() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // A tool: a 1 x 1 sprite, a 1 x 1 collider and the tool component, set up before its hooks run.
    template <class T, class F>
    T& tool(const std::string& name, engine::Vec3 at, F setup) {
        eng->begin_batch();
        engine::GameObject& o = eng->create_object(name);
        o.set_position(at);
        sprite_on(o, "unit");
        o.add_component<engine::BoxCollider2D>();
        T& t = o.add_component<T>();
        setup(t);
        eng->end_batch();
        return t;
    }
    template <class T>
    T& tool(const std::string& name, engine::Vec3 at = {}) {
        return tool<T>(name, at, [](T&) {});
    }
    // A plain object with a sprite of the kit collection ("unit" 1 x 1, "stain" 1 x 0.5).
    engine::Sprite& sprite(const std::string& name, engine::Vec3 at, const char* which = "unit",
                           engine::GameObject* parent = nullptr) {
        engine::GameObject& o = eng->create_object(name, parent);
        o.set_position(at);
        return sprite_on(o, which);
    }
    template <class C>
    C& with(const std::string& name, engine::Vec3 at = {}) {
        engine::GameObject& o = eng->create_object(name);
        o.set_position(at);
        return o.add_component<C>();
    }
    static engine::Sprite& sprite_on(engine::GameObject& o, const char* which) {
        auto& s = o.add_component<engine::Sprite>();
        s.collection.path = "sprites/kit.json";
        s.spriteName = which;
        return s;
    }

    static engine::Vec2 pixel(engine::Vec2 world) { return {960 + world.x * 108, 540 + world.y * 108}; }
    engine::Input& input() { return eng->service<engine::Input>(); }
    void press(engine::Vec2 world) {
        input().state().pointer_press(0, pixel(world));
        eng->step_frame();
    }
    void move(engine::Vec2 world) {
        input().state().pointer_move(pixel(world));
        eng->step_frame();
    }
    void release() {
        input().state().pointer_release(0, input().pointer_position());
        eng->step_frame();
    }
    void frames(int n) { eng->run_frames(n); }
    int errors() {
        int n = 0;
        for (auto& l : eng.log().captured()) n += l.level == engine::LogLevel::Error;
        return n;
    }

    std::filesystem::path root_ = effects_test::fresh_root(R"({ "sprites": [
        { "name": "unit", "size": [1, 1] }, { "name": "stain", "size": [1, 0.5] },
        { "name": "hand1", "size": [1, 1] }, { "name": "hand2", "size": [1, 1] },
        { "name": "Antiseptic_Cooten2", "size": [0.6, 0.6] } ] })");
    iwtest::TestEngine eng{effects_test::config_at(root_)};
};

}  // namespace kit_test
