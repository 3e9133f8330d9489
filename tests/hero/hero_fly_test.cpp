// Flight: the fly toggle and its memory, hovering, flying along the camera, the kick up near the
// ground, landing with Z and landing on ground contact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "hero_scene.h"

namespace hero_test {
namespace {

using engine::KeyCode;
using engine::Vec3;
using game::BaseState;

TEST(HeroFly, fly_button_takes_off_and_its_memory_decides_the_next_press) {
    HeroScene s;
    s.settle();
    // Called directly, without a frame in between, so the checks below see what the call itself
    // did. The velocity is still exactly 10 upward because no step has applied drag yet.
    s.hero->FlyBtn();
    EXPECT_EQ(s.hero->baseState, BaseState::Fly);
    // The toggle's memory: 1 after a take-off and 0 after a landing by button. The next press goes
    // by this value and not by baseState.
    EXPECT_EQ(s.hero->flyCounter, 1);
    EXPECT_FALSE(s.body->useGravity);
    EXPECT_FALSE(s.hero->grounded);
    EXPECT_EQ(s.body->velocity, Vec3(0, 10, 0));
    EXPECT_EQ(s.anim().controller().path, "animators/hero_fly.json");
    EXPECT_EQ(s.eng.log().count("FlyBtn"), 3);
    s.frames(10);  // past the blend into the take-off
    EXPECT_TRUE(s.state().is_tag("Jump")) << s.state().full_name;
    s.seconds(1);
    EXPECT_GT(s.player->position().y, 3);

    s.hero->FlyBtn();  // the landing branch: drag is left as flight set it
    EXPECT_EQ(s.hero->baseState, BaseState::Base);
    EXPECT_EQ(s.hero->flyCounter, 0);
    EXPECT_TRUE(s.body->useGravity);
    EXPECT_EQ(s.anim().controller().path, "animators/hero_base.json");
    // The drag stays at flyDrag after a landing by button, unlike a landing with Z, which sets it
    // to 0.
    EXPECT_FLOAT_EQ(s.body->drag, s.hero->flyDrag);
}

TEST(HeroFly, without_input_the_hero_slows_to_a_hover) {
    HeroScene s;
    s.settle();
    s.hero->FlyBtn();
    // Gravity is off in flight, so drag alone has to use up the take-off speed. Four seconds are
    // enough to bring it below 0.1.
    s.seconds(4);
    const float height = s.player->position().y;
    EXPECT_GT(height, 3);
    EXPECT_LT(s.body->velocity->length(), 0.1f);
    s.seconds(1);
    EXPECT_NEAR(s.player->position().y, height, 0.1f);
    EXPECT_EQ(s.hero->baseState, BaseState::Fly);
}

TEST(HeroFly, the_vertical_axis_flies_along_the_camera_view_at_fly_speed) {
    // Starts high enough for the dive: at 15 m/s and 45 degrees the hero loses about 15 x 0.707 =
    // 10.6 m in a second, so he stays clear of the ground and its landing rule.
    HeroScene s({.hero_at = Vec3(0, 30, 0)});
    s.frame();
    s.hero->FlyBtn();
    s.seconds(1);
    s.camera->set_rotation(engine::Quat::euler(45, 0, 0));  // pitched down
    Vec3 set_by_hero;
    // Overwritten in each step, so the last step's velocity remains once the second is over.
    s.probe->each = [&] { set_by_hero = s.body->velocity; };
    s.input().set_axis("Vertical", 1);
    const float before = s.player->position().y;
    s.seconds(1);
    EXPECT_NEAR(set_by_hero.length(), 15, 0.01f);
    EXPECT_NEAR(Vec3::angle(set_by_hero, s.camera->forward()), 0, 0.1f);
    // The bound of 9 m leaves some room below the ideal 10.6 m for the change of direction at the
    // start.
    EXPECT_LT(s.player->position().y, before - 9);
}

// At 60 frames a second over 0.02 s steps every sixth frame runs no step; the hero template turns
// interpolation on, and the camera rig follows in the late frame.
TEST(HeroFly, flight_and_the_following_camera_move_evenly_from_frame_to_frame) {
    for (auto mode : {engine::RigidbodyInterpolation::interpolate, engine::RigidbodyInterpolation::none}) {
        SCOPED_TRACE(static_cast<int>(mode));
        HeroScene s({.hero_camera = true, .hero_at = Vec3(0, 30, 0), .fixed_step = 0.02});
        s.body->interpolation = mode;
        s.frame();
        s.hero->FlyBtn();
        // The climb and then a second of forward flight pass before measuring, so that the change
        // of speed is not mistaken for uneven motion.
        s.seconds(1.5);
        s.input().set_axis("Vertical", 1);
        s.seconds(1);
        std::vector<float> hero, camera;
        Vec3 hero_at = s.player->position(), camera_at = s.camera->position();
        for (int f = 0; f < 60; ++f) {
            s.frame();
            hero.push_back(Vec3::distance(hero_at, s.player->position()));
            camera.push_back(Vec3::distance(camera_at, s.camera->position()));
            // Both reference points move on after each frame, so every entry is the distance
            // covered in one frame and not the distance from the start.
            hero_at = s.player->position();
            camera_at = s.camera->position();
        }
        // The largest change between neighbouring frames relative to the smaller one: 0.25 then
        // 0.26 gives 0.04. The floor of 1e-6 avoids dividing by zero when a frame does not move,
        // and a stop after 0.3 m then gives a huge value.
        auto variation = [](const std::vector<float>& d) {
            float worst = 0;
            for (size_t i = 1; i < d.size(); ++i)
                worst =
                    std::max(worst, std::fabs(d[i] - d[i - 1]) / std::max(1e-6f, std::min(d[i], d[i - 1])));
            return worst;
        };
        if (mode == engine::RigidbodyInterpolation::interpolate) {
            EXPECT_LE(variation(hero), 0.10f);
            EXPECT_LE(variation(camera), 0.10f);
            // At 15 m/s one frame of 1/60 s covers 0.25 m.
            EXPECT_NEAR(hero.back(), 15.0f / 60, 0.01f);
        } else {
            EXPECT_GT(variation(hero), 1.0f);  // five frames of 0.3 m, then none
        }
    }
}

TEST(HeroFly, moving_near_the_ground_kicks_the_hero_up_and_ignores_horizontal_input) {
    HeroScene s;
    s.settle();
    // Flight is set by hand because FlyBtn would add an upward speed of 10, which the search below
    // would take for the kick.
    s.hero->baseState = BaseState::Fly;
    s.body->useGravity = false;
    std::vector<Vec3> velocities;
    s.probe->each = [&] { velocities.push_back(s.body->velocity); };
    s.input().set_axis("Vertical", 1);
    s.input().set_axis("Horizontal", 1);
    s.seconds(1);
    // 1/60 s steps: the timer passes 0.6 on the 37th step, and 22 x 0.617 is about 13.6.
    int kick = -1;
    // Finds the first step with a clear upward speed and stops there. If there is none, kick stays
    // at -1 and the assertion below fails before it is used as an index.
    for (size_t i = 0; i < velocities.size() && kick < 0; ++i)
        if (velocities[i].y > 1) kick = static_cast<int>(i);
    ASSERT_NEAR(kick, 36, 1);  // summed steps may pass 0.6 one step early
    // Index i is step i + 1, so the timer reads (kick + 1) / 60 s. Deriving the expected speed
    // from the step found keeps the check valid for either step: 13.2 for the 36th and about 13.6
    // for the 37th.
    EXPECT_NEAR(velocities[kick].y, 22 * (kick + 1) / 60.0f, 0.05f);
    // Includes the kick itself: up to and including that step both axes are held and the hero
    // still gets no horizontal speed.
    for (int i = 0; i <= kick; ++i) EXPECT_NEAR(Vec3(velocities[i].x, 0, velocities[i].z).length(), 0, 0.01f);
}

TEST(HeroFly, z_lands_only_with_a_ground_controller_and_leaves_the_toggle_memory) {
    for (bool with_base : {true, false}) {
        HeroScene s;
        s.settle();
        // Removes the ground controller before take-off. Z then still turns gravity on, but the
        // hero stays in the Fly state.
        if (!with_base) s.hero->animCtrl.baseC = {};
        s.hero->FlyBtn();
        s.seconds(1);
        s.tap(KeyCode::Z);
        EXPECT_TRUE(s.body->useGravity);
        EXPECT_EQ(s.hero->flyCounter, 1);
        if (!with_base) {
            EXPECT_EQ(s.hero->baseState, BaseState::Fly);
            continue;
        }
        EXPECT_EQ(s.hero->baseState, BaseState::Base);
        EXPECT_FLOAT_EQ(s.body->drag, 0);
        EXPECT_EQ(s.anim().controller().path, "animators/hero_base.json");
        s.hero->FlyBtn();  // only re-asserts the ground state
        EXPECT_EQ(s.hero->baseState, BaseState::Base);
        EXPECT_EQ(s.hero->flyCounter, 0);
        // The memory was still 1 after landing with Z, so the press before this one was spent on
        // bringing it to 0, and this one takes off.
        s.hero->FlyBtn();
        EXPECT_EQ(s.hero->baseState, BaseState::Fly);
    }
}

TEST(HeroFly, fly_button_takes_off_from_any_state) {
    for (BaseState from : {BaseState::Climb, BaseState::Swim, BaseState::PhysX, BaseState::Combat}) {
        HeroScene s;
        // One frame runs the start-up before the state is forced; each starting state gets a scene
        // of its own.
        s.frame();
        s.hero->baseState = from;
        s.hero->FlyBtn();
        EXPECT_EQ(s.hero->baseState, BaseState::Fly) << static_cast<int>(from);
    }
}

TEST(HeroFly, touching_an_object_tagged_ground_lands_in_any_state) {
    struct Case {
        BaseState state;
        const char* ground_tag;
        bool lands;
    };
    const Case cases[] = {{BaseState::Fly, "Ground", true},
                          {BaseState::Swim, "Ground", true},
                          {BaseState::Fly, "Untagged", false}};
    for (const Case& c : cases) {
        HeroScene s({.hero_at = Vec3(0, 3, 0)});
        s.ground->set_tag(c.ground_tag);
        s.frame();
        s.hero->FlyBtn();
        s.frames(2);  // the flight handler sets its drag
        // The state is replaced after flight has set its drag, and gravity is turned on by hand so
        // that the hero falls in the Swim case as well.
        s.hero->baseState = c.state;
        s.body->useGravity = true;
        // A controller that is not the ground one, so finding hero_base.json afterwards shows that
        // the landing swapped it.
        s.anim().set_controller({"animators/hero_swim.json"});
        s.seconds(3);
        EXPECT_EQ(s.hero->baseState, c.lands ? BaseState::Base : c.state) << c.ground_tag;
        if (!c.lands) continue;
        EXPECT_EQ(s.anim().controller().path, "animators/hero_base.json");
        EXPECT_TRUE(s.body->useGravity);
        // Landing by contact, like landing with Z, leaves the memory at 1, and it also leaves the
        // drag as flight set it.
        EXPECT_EQ(s.hero->flyCounter, 1);
        EXPECT_FLOAT_EQ(s.body->drag, s.hero->flyDrag);
    }
}

}  // namespace
}  // namespace hero_test
