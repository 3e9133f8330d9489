// The hero camera rig: zoom limits, pulling in before walls and easing back out, pitch limits per
// mode, the mode keys with their fields of view, the idle orbit and the start-up.
#include <gtest/gtest.h>

#include "hero_scene.h"

namespace hero_test {
namespace {

using engine::KeyCode;
using engine::Vec3;
using game::CameraState;

// Euler angles can come back as 0 to 360, so a camera tilted 50 degrees up reads 310; this gives
// -50, which compares directly with the signed limits.
float signed_pitch(const engine::GameObject& o) {
    const float x = o.euler_angles().x;
    return x > 180 ? x - 360 : x;
}

TEST(HeroCamera, ClampAngle_wraps_once_then_clamps) {
    struct Case {
        float angle, expected;
    };
    // A whole turn is added or taken before clamping: -370 becomes -10 and 370 becomes 10, both in
    // range, while 100 and -100 need no turn and stop at the limits 60 and -50.
    for (Case c : {Case{-370, -10}, Case{370, 10}, Case{100, 60}, Case{-100, -50}, Case{20, 20}})
        EXPECT_FLOAT_EQ(game::HeroCamera::ClampAngle(c.angle, -50, 60), c.expected) << c.angle;
}

TEST(HeroCamera, scroll_zooms_within_the_distance_limits) {
    struct Case {
        float scroll, distance;
    };
    // One 1/60 s frame at full axis changes the distance by 200 x 5 / 60, about 16.7.
    for (Case c : {Case{-1, 10}, Case{1, 2}, Case{0.1f, 5 - 200 * 5 * 0.1f / 60}}) {
        // From the starting distance of 5, a full axis would give 21.7 or -11.7, held to 10 and 2,
        // while 0.1 gives 3.33 and is not clamped. The first frame lets the rig start up before
        // the axis is set.
        HeroScene s({.hero_camera = true});
        s.frame();
        s.input().set_axis("Mouse ScrollWheel", c.scroll);
        s.frame();
        EXPECT_NEAR(s.rig->desDist, c.distance, 1e-3f) << c.scroll;
    }
}

TEST(HeroCamera, pulls_in_before_a_wall_at_once_and_eases_back_out) {
    HeroScene s({.hero_camera = true});
    engine::GameObject& wall = s.e().create_object("Wall");
    // The box is 0.5 deep, so its near face lies at -3.25 + 0.25 = -3. The expected 2.9 keeps the
    // camera 0.1 in front of it.
    wall.set_position(Vec3(0, 2, -3.25f));
    wall.add_component<engine::BoxCollider>().size =
        Vec3(10, 10, 0.5f);  // its face 3 m behind the look point
    s.frame();
    ASSERT_EQ(s.rig->camState, CameraState::Orbit);  // no input: the idle orbit
    const float blocked = s.rig->curDist;
    EXPECT_NEAR(blocked, 2.9f, 0.02f);
    EXPECT_NEAR(Vec3::distance(s.camera->position(), Vec3(0, 5.0f / 3, 0)), blocked, 1e-3f);

    wall.set_active(false);
    s.frame();
    // One frame closes 5/60 of the gap: 2.9 + 2.1 / 12 = 3.075. Pulling in has no such easing, as
    // the single frame above shows.
    EXPECT_NEAR(s.rig->curDist, blocked + (5 - blocked) * 5 / 60.0f, 1e-3f);
    s.seconds(2);
    EXPECT_NEAR(s.rig->curDist, 5, 0.01f);
}

TEST(HeroCamera, pitch_stays_within_the_limits_of_each_mode) {
    struct Case {
        KeyCode mode;
        float look;  // "Mouse Y"
        float pitch;
    };
    // Looking up runs to the negative limit. First person has the tighter range, about -33.3 to
    // 54.5, against -50 to 60 in the other two modes.
    const Case cases[] = {
        {KeyCode::Alpha3, 5, -50}, {KeyCode::Alpha3, -5, 60},        {KeyCode::Alpha2, 5, -50},
        {KeyCode::Alpha2, -5, 60}, {KeyCode::Alpha1, 5, -50 / 1.5f}, {KeyCode::Alpha1, -5, 60 / 1.1f},
    };
    for (const Case& c : cases) {
        HeroScene s({.hero_camera = true});
        s.e().create_object("head", s.player).set_local_position(Vec3(0, 1.7f, 0));
        // With the idle orbit on, a hero standing still could be moved out of the mode under test.
        s.rig->useIdleOrbit = false;
        s.frame();
        s.tap(c.mode);
        s.input().set_axis("Mouse Y", c.look);
        s.frames(30);
        EXPECT_NEAR(signed_pitch(*s.camera), c.pitch, 0.05f) << engine::key_name(c.mode) << " " << c.look;
    }
}

TEST(HeroCamera, mode_keys_set_the_mode_and_the_field_of_view) {
    HeroScene s({.hero_camera = true});
    s.e().create_object("head", s.player);
    auto* lens = s.camera->get_component<engine::Camera>();
    s.frame();
    struct Case {
        KeyCode key;
        CameraState mode;
        float fov;
    };
    // One scene runs through all the rows, so each key switches from the mode before it. First
    // person is left once for third person and once for orbit, and both must bring the field of
    // view back from 80 to 70.
    for (Case c : {Case{KeyCode::Alpha1, CameraState::FirstPerson, 80},
                   Case{KeyCode::Alpha3, CameraState::ThirdPerson, 70},
                   Case{KeyCode::Alpha1, CameraState::FirstPerson, 80},
                   Case{KeyCode::Alpha2, CameraState::Orbit, 70}}) {
        s.tap(c.key);
        EXPECT_EQ(s.rig->camState, c.mode) << engine::key_name(c.key);
        EXPECT_FLOAT_EQ(lens->fieldOfView, c.fov) << engine::key_name(c.key);
    }
}

TEST(HeroCamera, standing_still_orbits_without_turning_the_hero_and_moving_turns_it_to_the_camera) {
    HeroScene s({.hero_camera = true});
    s.frame();
    EXPECT_EQ(s.rig->camState, CameraState::Orbit);
    EXPECT_FALSE(s.hero->canRotate);
    s.input().set_axis("Mouse X", 1);  // 4 degrees of orbit a frame
    s.frames(20);
    EXPECT_NEAR(s.camera->euler_angles().y, 80, 0.01f);
    EXPECT_NEAR(s.player->euler_angles().y, 0, 0.01f);

    // Stopping the mouse holds the camera's yaw at 80, so the hero's first step is 80 x 15 / 60 =
    // 20 degrees.
    s.input().set_axis("Mouse X", 0);
    s.input().set_axis("Vertical", 1);
    s.frame();
    EXPECT_EQ(s.rig->camState, CameraState::ThirdPerson);
    EXPECT_TRUE(s.hero->canRotate);
    // One step of a quarter of the way (frame time x 15) toward the camera's yaw.
    EXPECT_NEAR(s.player->euler_angles().y, 20, 1.0f);
}

TEST(HeroCamera, start_up_detaches_a_carried_camera_and_finds_the_last_head) {
    HeroScene s({.hero_camera = true});
    s.camera->set_parent(s.player, false);
    s.camera->set_local_position(Vec3(0, 1.67f, -5));
    s.camera->set_local_euler_angles(Vec3(-10, 0, 0));  // tilted up a little
    engine::GameObject& first = s.e().create_object("head", s.player);
    // Nested under the first head, so a search that stopped at its first match would return the
    // wrong object.
    engine::GameObject& last = s.e().create_object("head", &first);
    s.frame();
    EXPECT_EQ(s.camera->parent(), nullptr);
    // The rig takes over the tilt the carried camera had, as -10 and not as 350.
    EXPECT_NEAR(s.rig->yAngl, -10, 0.01f);
    EXPECT_EQ(s.rig->headBone.get(), &last);
    EXPECT_FALSE(s.e().service<engine::Input>().cursor_visible());
}

}  // namespace
}  // namespace hero_test
