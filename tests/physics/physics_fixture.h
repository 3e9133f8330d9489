// A small physics scene built in code: an engine stepping one 0.02 s physics step per frame, and
// helpers that place objects with colliders and bodies.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine.h"
#include "physics/body.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/mesh_collider.h"
#include "physics/physics_2d.h"
#include "physics/physics_world.h"
#include "support/test_engine.h"

namespace physics_test {

using namespace engine;

// Writes every contact hook it receives as "hook:other object", e.g. "enter:Ball".
class ContactLog : public Component {
public:
    // Kept in the order the hooks arrive, and growing until take() empties it.
    std::vector<std::string> lines;
    // Copies of the collisions entered, for tests that need more than the name; take() does not
    // clear them.
    std::vector<Collision> collisions;
    void on_trigger_enter(Collider& c) override { lines.push_back("enter:" + c.object().name()); }
    void on_trigger_stay(Collider& c) override { lines.push_back("stay:" + c.object().name()); }
    void on_trigger_exit(Collider& c) override { lines.push_back("exit:" + c.object().name()); }
    // Solid contacts are logged only when they begin, so a missing line says nothing about whether
    // a contact still lasts.
    void on_collision_enter(Collision& c) override {
        lines.push_back("collision:" + c.collider->object().name());
        collisions.push_back(c);
    }
    // Matches whole lines, so the hook prefix must be included, as in "collision:Floor".
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Hands over the lines and leaves the log empty, so the next call returns only what happened
    // in between.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

// Builds scenes in layers: object() places a bare object, box() and ball() put a collider on one,
// and body_on() adds a body to that same object. GoogleTest makes a new fixture for every test, so
// each starts with its own engine and an empty log.
class PhysicsTest : public ::testing::Test {
protected:
    // Frame and step lengths must stay equal for frames(n) to mean n physics steps; frames(200) is
    // then 4 simulated seconds. Static, so it can run while the members are still being
    // initialised.
    static EngineConfig one_step_per_frame() {
        EngineConfig c;
        c.frame_delta = 0.02;
        c.fixed_step = 0.02;
        return c;
    }

    GameObject& object(const std::string& name, Vec3 position = {}, GameObject* parent = nullptr) {
        GameObject& o = eng->create_object(name, parent);
        o.set_position(position);
        return o;
    }
    BoxCollider& box(const std::string& name, Vec3 position, Vec3 size = Vec3::one(), bool trigger = false) {
        auto& c = object(name, position).add_component<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    SphereCollider& ball(const std::string& name, Vec3 position, float radius = 0.5f, bool trigger = false) {
        auto& c = object(name, position).add_component<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        return c;
    }
    // Takes any component, since only its object matters. A collider never passed here stays
    // without a Body, as floors do.
    Body& body_on(Component& c, bool kinematic = false, bool gravity = true) {
        auto& b = c.object().add_component<Body>();
        b.isKinematic = kinematic;
        b.useGravity = gravity;
        return b;
    }
    PhysicsWorld& world() { return eng->service<PhysicsWorld>(); }
    void frames(int n) { eng->run_frames(n); }

    iwtest::TestEngine eng{one_step_per_frame()};
};

}  // namespace physics_test
