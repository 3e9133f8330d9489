// Wall-running, swimming, the ragdoll and foot placement, each against a small piece of geometry
// beside the hero: a wall, a pool of water, a root bone that falls, a step under one foot.
#include <gtest/gtest.h>

#include <cmath>

#include "hero_scene.h"

namespace hero_test {
namespace {

using engine::KeyCode;
using engine::Vec3;
using game::BaseState;

// The size goes on the collider, so `centre` is the middle of the box and each face lies half a
// size away. As a trigger the box marks a zone and blocks nothing.
engine::GameObject& box(HeroScene& s, const char* name, Vec3 centre, Vec3 size, bool trigger = false) {
    engine::GameObject& o = s.e().create_object(name);
    o.set_position(centre);
    auto& c = o.add_component<engine::BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
}

// Each case gets a fresh scene, pushes the stick forward, jumps, and checks the run's first step,
// its end and its cool-down. The side walls' near faces stand at x = -0.5 and 0.5, which leaves
// 0.15 m beside the 0.35 m capsule.
TEST(HeroWallRun, a_side_wall_carries_the_hero_up_a_front_wall_is_run_up_and_the_run_cools_down) {
    struct Case {
        const char* wall;
        Vec3 centre, size;
        float v;
        const char* bool_set;  // nullptr: no run
        // Also picks the expected forward speed below: above zero means a side run, which keeps
        // the stick value, and zero a front run at 0.5.
        float up_speed;
    };
    const Case cases[] = {
        {"left", {-0.6f, 2, 0}, {0.2f, 4, 10}, 1, "WallRunL", 3},
        {"right", {0.6f, 2, 0}, {0.2f, 4, 10}, 0.5f, "WallRunR", 3},
        {"front", {0, 2, 0.6f}, {10, 4, 0.2f}, 1, "WallRunUp", 0},
        {"left, slow", {-0.6f, 2, 0}, {0.2f, 4, 10}, 0.1f, nullptr, 0},
        {"none", {0, 2, 30}, {1, 1, 1}, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        HeroScene s;
        s.settle();
        box(s, "Wall", c.centre, c.size);
        bool ran = false;
        float up = -1, forward = -1;
        // Samples the velocity in the first step that has the case's bool set, before the world
        // can change it. The flag keeps later steps from overwriting the sample.
        s.probe->each = [&] {
            if (ran || !c.bool_set || !s.anim().get_bool(c.bool_set)) return;
            ran = true;
            up = s.body->velocity->y;
            forward = s.body->velocity->z;
        };
        s.input().set_axis("Vertical", c.v);
        s.tap_button("Jump");
        s.seconds(0.4);
        EXPECT_EQ(ran, c.bool_set != nullptr) << c.wall;
        if (!c.bool_set) continue;
        EXPECT_NEAR(up, c.up_speed, 1e-3) << c.wall;
        EXPECT_NEAR(forward, c.up_speed > 0 ? c.v : 0.5f, 1e-3) << c.wall;
        s.seconds(0.3);  // a quarter of the 2 s cool-down ends the run
        EXPECT_FALSE(s.hero->canWallRun) << c.wall;
        EXPECT_FALSE(s.anim().get_bool(c.bool_set));
        s.seconds(2.1);
        EXPECT_TRUE(s.hero->canWallRun) << c.wall;
    }
}

// A pool whose surface is `surface` metres above the ground under the hero.
struct Pool {
    // The box reaches from y = -2 up to the surface: for 4 the centre is at 1 and the height is 6.
    // The hero settles first so that his landing is over before the water appears, and the two
    // frames let the trigger reach him.
    explicit Pool(float surface, SceneOptions o = {}) : s(o) {
        s.settle();
        water = &box(s, "WaterTrigger", {0, surface / 2 - 1, 0}, {40, surface + 2, 40}, true);
        s.frames(2);
    }
    HeroScene s;
    engine::GameObject* water = nullptr;
};

TEST(HeroSwim, water_switches_to_swimming_and_the_hero_floats_at_his_depth) {
    Pool p(4);
    HeroScene& s = p.s;
    EXPECT_EQ(s.hero->baseState, BaseState::Swim);
    EXPECT_EQ(s.anim().controller().path, "animators/hero_swim.json");
    EXPECT_FLOAT_EQ(s.hero->distY, 4);
    EXPECT_FALSE(s.body->useGravity);
    s.seconds(6);
    // Floating eases toward the depth where the origin is 1.6 m below the surface.
    EXPECT_NEAR(s.player->position().y, 4 - 1.6f, 0.3f);
    // At y = 2.4 the hero's origin lies 4 - 2.4 = 1.6 m under the surface.
    EXPECT_NEAR(s.anim().get_float("WaterLevel"), 1.6f, 0.3f);
    EXPECT_FLOAT_EQ(s.body->drag, 1.4f);
}

TEST(HeroSwim, deep_water_swims_along_the_camera_and_shallow_water_walks_the_bottom) {
    struct Case {
        float surface;
        float camera_pitch;  // degrees, downward positive
        bool sinks;          // the swim follows the camera down
    };
    for (Case c : {Case{6, 30, true}, Case{1, 30, false}}) {
        Pool p(c.surface);
        HeroScene& s = p.s;
        if (c.surface > 2) s.seconds(4);  // float up to the swimming depth first
        s.camera->set_rotation(engine::Quat::euler(c.camera_pitch, 0, 0));
        const Vec3 from = s.player->position();
        s.input().set_axis("Vertical", 1);
        s.seconds(1);
        const Vec3 moved = s.player->position() - from;
        // At 2.5 m/s and 30 degrees (0.5236 rad) the deep swim covers about 2.17 m forward and
        // 1.25 m down in one second, well past the 0.5 m that counts as sinking. In shallow water
        // the pitch is dropped and all 2.5 m go forward.
        EXPECT_NEAR(moved.z, c.sinks ? 2.5f * std::cos(0.5236f) : 2.5f, 0.4f) << c.surface;
        EXPECT_EQ(moved.y < -0.5f, c.sinks) << c.surface << " moved " << moved.y;
    }
}

TEST(HeroSwim, leaving_the_water_walks_again_and_a_ragdoll_ignores_the_water) {
    Pool p(1);
    HeroScene& s = p.s;
    s.e().destroy(*p.water);
    s.frames(3);
    EXPECT_EQ(s.hero->baseState, BaseState::Base);
    EXPECT_TRUE(s.body->useGravity);
    EXPECT_EQ(s.hero->distY, 0);
    EXPECT_EQ(s.anim().controller().path, "animators/hero_base.json");

    HeroScene r;
    r.settle();
    // The state is set by hand and no root bone is given, since only the reaction to water matters
    // here. The box's surface is 3 m above his feet, so he stands well inside it.
    r.hero->baseState = BaseState::PhysX;
    r.hero->canRagdoll = false;
    box(r, "WaterTrigger", {0, 0, 0}, {10, 6, 10}, true);
    r.hero->rootB = nullptr;
    r.frames(3);
    EXPECT_EQ(r.hero->distY, 0);
    EXPECT_TRUE(r.body->useGravity);
}

// A hero with a root bone: a capsule on layer 8 that rides the animation until the ragdoll starts.
struct Ragdoll {
    // The root is added before the first frame, so it is already there when the hero starts up in
    // s.frame().
    explicit Ragdoll(Vec3 at = {}, engine::Quat root_turn = engine::Quat::identity()) : s({.hero_at = at}) {
        root = &s.e().create_object("root", s.player);
        root->set_local_position({0, 1, 0});
        root->set_local_rotation(root_turn);
        root->set_layer(8);
        limb = &root->add_component<engine::Body>();
        auto& c = root->add_component<engine::CapsuleCollider>();
        c.radius = 0.3f;
        c.height = 1.6f;
        s.frame();
    }
    HeroScene s;
    engine::GameObject* root = nullptr;
    engine::Body* limb = nullptr;
};

TEST(HeroRagdoll, a_request_hands_the_limbs_to_physics_until_they_rest_and_the_hero_stands_up) {
    struct Case {
        const char* lies;
        engine::Quat turn;
        int variant;
        float side;  // the hero ends up facing along the root bone's right (+) or left (-)
    };
    // Both turns leave the root's right along +x, because a pitch spins about that axis. The hero
    // must therefore face +x in the first case and -x in the second.
    const Case cases[] = {{"upright", engine::Quat::identity(), 0, 1},
                          {"forward along up", engine::Quat::euler(-90, 0, 0), 1, -1}};
    for (const Case& c : cases) {
        Ragdoll r({0, 0, 0}, c.turn);
        HeroScene& s = r.s;
        EXPECT_TRUE(r.limb->isKinematic);
        s.settle();
        s.hero->startRagdoll = true;
        s.frame();
        EXPECT_EQ(s.hero->baseState, BaseState::PhysX) << c.lies;
        EXPECT_FALSE(s.anim().enabled());
        EXPECT_TRUE(s.body->isKinematic);
        // The limbs share layer 8 and would otherwise push against each other.
        EXPECT_TRUE(s.e().service<engine::PhysicsWorld>().get_ignore_layer_collision(8, 8));
        // Held still so the test knows how it lies: what matters is that it comes to rest.
        r.limb->isKinematic = false;
        r.root->set_rotation(c.turn);
        int steps = 0;
        // The turn is forced again in every frame, since physics may roll the free limb. A ragdoll
        // that never rests stops at 600 frames and fails the assert below instead of hanging the
        // test.
        while (s.hero->baseState == BaseState::PhysX && steps++ < 600) {
            r.root->set_rotation(c.turn);
            s.frame();
        }
        ASSERT_EQ(s.hero->baseState, BaseState::Base) << c.lies;
        EXPECT_EQ(s.anim().get_integer("RandomM"), c.variant) << c.lies;
        EXPECT_TRUE(s.anim().get_bool("StandUp"));
        EXPECT_TRUE(s.anim().enabled());
        EXPECT_TRUE(r.limb->isKinematic);
        EXPECT_FALSE(s.body->isKinematic);
        const Vec3 root_right = c.turn * Vec3::right();
        const Vec3 expected_look = Vec3(root_right.x, 0, root_right.z).normalized() * c.side;
        EXPECT_NEAR(Vec3::angle(s.player->forward(), expected_look), 0, 5) << c.lies;
    }
}

// Three seconds of free fall at 9.81 m/s² cover about 44 of the 60 m, so the ragdoll starts in the
// air and not on impact. endRagdoll is a one-shot request: the step that obeys it also clears it.
TEST(HeroRagdoll, a_long_fall_starts_the_ragdoll_and_end_ragdoll_stands_up_on_the_next_step) {
    Ragdoll r({0, 60, 0});
    HeroScene& s = r.s;
    s.seconds(3);
    EXPECT_EQ(s.hero->baseState, BaseState::PhysX);
    s.hero->endRagdoll = true;
    s.frame();
    EXPECT_EQ(s.hero->baseState, BaseState::Base);
    EXPECT_FALSE(s.hero->endRagdoll);
    EXPECT_TRUE(s.anim().get_bool("StandUp"));
}

TEST(HeroFeet, both_feet_meet_a_step_and_the_body_is_lowered_by_the_difference) {
    struct Case {
        float step;
        bool moving;
        bool placed;
    };
    // Only the 0.3 m step under a standing hero places the feet: 0.04 m is too small a difference,
    // and even a stick value of 0.01 counts as moving.
    for (Case c : {Case{0.3f, false, true}, Case{0.04f, false, false}, Case{0.3f, true, false}}) {
        HeroScene s;
        s.settle();
        s.body->isKinematic = true;  // the step lies under the capsule's edge: keep the hero where he is
        // The box covers x from 0.2 to 1.2 and rests on the ground, so only the right foot has the
        // step under it.
        box(s, "Step", {0.7f, c.step / 2, 0}, {1, c.step, 2});
        if (c.moving) s.input().set_axis("Horizontal", 0.01f);
        s.frames(12);
        const float w = s.anim().ik_position_weight(engine::AvatarIKGoal::RightFoot);
        EXPECT_EQ(w > 0, c.placed) << c.step << (c.moving ? " moving" : "");
        if (!c.placed) continue;
        EXPECT_NEAR(s.anim().ik_position(engine::AvatarIKGoal::LeftFoot).y, 0.09f, 1e-3);
        // Each foot target lies 0.09 m above what is under it: 0.09 on the ground, 0.39 on the 0.3
        // m step.
        EXPECT_NEAR(s.anim().ik_position(engine::AvatarIKGoal::RightFoot).y, c.step + 0.09f, 1e-3);
        EXPECT_NEAR(s.anim().body_position().y, s.player->position().y - c.step, 1e-3);
    }
    HeroScene off;
    // Switched off before the first frame, so animator layer 1 never gains weight.
    off.hero->useIdleFeetPlacement = false;
    off.frames(3);
    EXPECT_EQ(off.anim().layer_weight(1), 0);
}

}  // namespace
}  // namespace hero_test
