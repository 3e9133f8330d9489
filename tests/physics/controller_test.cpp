// The character controller: standing, sliding along walls, steps and slopes, layers, triggers.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Walks the controller by `velocity` (m/s) plus a fall of 10 m/s every frame, as a walker would.
class Walker : public Component {
public:
    Vec3 velocity;
    void on_frame() override {
        const float dt = time().delta_time();
        object().require_component<CharacterController>().move((velocity + Vec3(0, -10, 0)) * dt);
    }
};

class ControllerTest : public PhysicsTest {
protected:
    void SetUp() override { box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    CharacterController& walker(Vec3 at, Vec3 velocity) {
        GameObject& o = object("Walker", at);
        auto& cc = o.add_component<CharacterController>();
        cc.center = {0, 1, 0};  // feet at the object's origin
        o.add_component<Walker>().velocity = velocity;
        return cc;
    }
};

TEST_F(ControllerTest, stands_on_the_floor) {
    CharacterController& cc = walker({0, 2, 0}, {});
    frames(60);
    EXPECT_TRUE(cc.is_grounded());
    EXPECT_NEAR(cc.object().position().y, 0, 0.03f);
    EXPECT_TRUE(cc.collision_flags() & kCollidedBelow);
    cc.object().get_component<Walker>()->set_enabled(false);
    EXPECT_EQ(cc.move({}), kCollidedBelow);  // still standing without moving
}

TEST_F(ControllerTest, slides_along_a_wall_it_walks_into_at_an_angle) {
    box("Wall", {0, 1, 2}, {40, 2, 1});
    CharacterController& cc = walker({0, 0, 0}, {2, 0, 2});
    frames(60);  // 1.2 s: 2.4 m along x if unhindered, the wall is 1 m ahead
    const Vec3 p = cc.object().position();
    EXPECT_NEAR(p.z, 1.5f - 0.5f, 0.03f);  // against the wall's face
    EXPECT_GT(p.x, 2.2f);                  // still travelling along it
    EXPECT_TRUE(cc.collision_flags() & kCollidedSides);
    EXPECT_TRUE(cc.is_grounded());
}

// Walked straight or at an angle into a wall at a sprint, frame after frame, as root motion would.
TEST_F(ControllerTest, held_against_a_wall_it_stays_at_its_face_without_shaking) {
    box("Wall", {0, 1, 2}, {40, 2, 1});  // its face at z = 1.5
    for (Vec3 velocity : {Vec3(0, 0, 6.5f), Vec3(3, 0, 6.5f)}) {
        SCOPED_TRACE(velocity.x);
        CharacterController& cc = walker({0, 0, 0}, velocity);
        frames(60);
        float lo = 1e9f, hi = -1e9f;
        for (int f = 0; f < 30; ++f) {
            frames(1);
            lo = std::min(lo, cc.object().position().z);
            hi = std::max(hi, cc.object().position().z);
        }
        EXPECT_LE(hi + cc.radius, 1.5f + 0.01f);
        EXPECT_GE(lo + cc.radius, 1.5f - 0.03f);
        EXPECT_LT(hi - lo, 0.002f);
        eng->destroy(cc.object());
        frames(1);
    }
}

TEST_F(ControllerTest, climbs_steps_up_to_its_step_offset_only) {
    box("Low", {0, 0.1f, 3}, {40, 0.2f, 2});    // 0.2 m: under the default 0.3 m
    box("High", {5, 0.25f, -5}, {2, 0.5f, 4});  // 0.5 m: a wall for the second walker
    CharacterController& low = walker({0, 0, 0}, {0, 0, 2});
    frames(60);
    EXPECT_NEAR(low.object().position().y, 0.2f, 0.03f);
    EXPECT_GT(low.object().position().z, 2.0f);
    eng->destroy(low.object());
    CharacterController& high = walker({2, 0, -5}, {2, 0, 0});
    frames(60);
    EXPECT_NEAR(high.object().position().x, 4 - 0.5f, 0.03f);
    EXPECT_NEAR(high.object().position().y, 0, 0.03f);
}

TEST_F(ControllerTest, walks_up_gentle_slopes_and_not_steep_ones) {
    for (float angle : {20.0f, 60.0f}) {
        SCOPED_TRACE(angle);
        GameObject& ramp = box("Ramp", {0, 0, 2}, {4, 0.2f, 12}).object();
        ramp.set_rotation(Quat::euler(-angle, 0, 0));  // rises towards +z
        CharacterController& cc = walker({0, 0, 0}, {0, 0, 2});
        frames(90);
        if (angle < 45)
            EXPECT_GT(cc.object().position().y, 0.5f);
        else
            EXPECT_LT(cc.object().position().y, 0.35f);
        eng->destroy(ramp);
        eng->destroy(cc.object());
        frames(1);
    }
}

TEST_F(ControllerTest, walks_through_layers_that_do_not_collide_with_its_own_and_triggers) {
    GameObject& wall = box("Wall", {0, 1, 2}, {40, 2, 1}).object();
    wall.set_layer(9);
    BoxCollider& zone = box("Zone", {0, 1, 4}, {40, 2, 1}, true);
    auto& log = zone.object().add_component<ContactLog>();
    world().ignore_layer_collision(8, 9);
    CharacterController& cc = walker({0, 0, 0}, {0, 0, 3});
    cc.object().set_layer(8);
    frames(100);
    EXPECT_GT(cc.object().position().z, 5.5f);
    EXPECT_EQ(log.count("enter:Walker"), 1);
    EXPECT_EQ(log.count("exit:Walker"), 1);
    EXPECT_NEAR(cc.velocity().z, 3, 0.01f);
}

TEST_F(ControllerTest, is_stopped_by_bodies_and_seen_by_casts) {
    BoxCollider& crate = box("Crate", {0, 0.5f, 2});
    body_on(crate);
    CharacterController& cc = walker({0, 0, 0}, {0, 0, 2});
    frames(40);
    EXPECT_LT(cc.object().position().z + 0.5f, crate.object().position().z - 0.5f + 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(world().ray_cast({5, 1, cc.object().position().z}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.collider.get(), &cc);
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
}

}  // namespace
}  // namespace physics_test
