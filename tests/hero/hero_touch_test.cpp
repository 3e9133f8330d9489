// The hero played with fingers on the on-screen controls: a tap on the jump button is one jump in
// the physics steps whatever the frame, a tap on the fly button takes off without a punch, and a
// pinch on the look pad zooms the hero camera.
#include <gtest/gtest.h>

#include <set>

#include "hero/register.h"
#include "hero_scene.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/touch_controls.h"
#include "ui/ui_rect.h"

namespace hero_test {
namespace {

using engine::Vec2;

// A screen-space widget of the given size centred at `at` (screen pixels: the canvas has no reference).
template <class T>
T& widget(HeroScene& s, const char* name, Vec2 at, Vec2 size) {
    engine::GameObject* canvas = s.e().find("Controls");
    if (!canvas) {
        canvas = &s.e().create_object("Controls");
        canvas->add_component<engine::Canvas>();
    }
    engine::GameObject& o = s.e().create_object(name, canvas);
    auto& r = o.add_component<engine::UiRect>();
    r.anchor = {0, 0};
    r.position = at;
    r.size = size;
    return o.add_component<T>();
}

void tap(HeroScene& s, int finger, Vec2 at) {
    s.input().pointer_press(finger, at);
    s.frame();
    s.input().pointer_release(finger, at);
    s.frame();
}

TEST(HeroTouch, a_tap_on_the_jump_button_is_one_jump_in_the_physics_steps_of_one_frame) {
    // At 60 frames a second and 50 steps, one frame in six has no step: tap after each phase.
    for (int idle = 0; idle < 6; ++idle) {
        SCOPED_TRACE(idle);
        HeroScene s({.fixed_step = 0.02});
        widget<engine::TouchButton>(s, "Btn_Jump", {1800, 400}, {160, 160}).button = "Jump";
        std::set<int> frames_seen;
        s.probe->each = [&] {
            if (s.hero->doJumpDown) frames_seen.insert(s.e().time().frame_count());
        };
        s.frames(10 + idle);
        const float before = s.body->velocity->y;
        tap(s, 0, {1800, 400});
        s.frames(3);
        EXPECT_EQ(frames_seen.size(), 1u) << "one press, seen in the steps of one frame";
        EXPECT_TRUE(s.anim().get_bool("Jump") || s.body->velocity->y > before);
        EXPECT_FALSE(s.hero->doAtk1Down);
    }
}

TEST(HeroTouch, a_tap_on_the_fly_button_takes_off_and_only_a_tap_beside_it_punches) {
    struct Case {
        Vec2 at;
        bool flies, punches;
    };
    for (Case c : {Case{{1660, 200}, true, false}, Case{{900, 600}, false, true}}) {
        SCOPED_TRACE(c.flies ? "on the button" : "beside it");
        HeroScene s;
        game::register_hero(s.e().registry());
        auto& fly = widget<engine::Button>(s, "Btn_Fly", {1660, 200}, {200, 200});
        fly.onClick = {{s.player, "HeroCtrl", "FlyBtn", {}}};
        s.settle();
        ASSERT_EQ(s.hero->weaponState, game::WeaponState::Unarmed);  // so a raw press would punch
        bool punched = false;
        s.probe->each = [&] { punched = punched || s.hero->doAtk1Down; };
        tap(s, 0, c.at);
        s.frames(2);
        EXPECT_EQ(s.hero->baseState == game::BaseState::Fly, c.flies);
        EXPECT_EQ(punched, c.punches);
    }
}

TEST(HeroTouch, spreading_two_fingers_on_the_look_pad_zooms_the_camera_in) {
    HeroScene s({.hero_camera = true});
    widget<engine::LookPad>(s, "LookPad", {1400, 540}, {1000, 1080}).pinchSensitivity = 0.005f;
    s.frames(2);
    const float start = s.rig->desDist;
    s.input().pointer_press(0, {1300, 540});
    s.input().pointer_press(1, {1500, 540});
    s.frame();
    for (int i = 1; i <= 10; ++i) {
        s.input().pointer_move(0, {1300.0f - 5 * i, 540});
        s.input().pointer_move(1, {1500.0f + 5 * i, 540});
        s.frame();
    }
    const float zoomed = s.rig->desDist;
    EXPECT_LT(zoomed, start - 0.5f);
    s.input().pointer_release(0, {1250, 540});
    s.input().pointer_release(1, {1550, 540});
    s.frames(3);
    EXPECT_FLOAT_EQ(s.rig->desDist, zoomed) << "the zoom rests when the fingers are lifted";
}

}  // namespace
}  // namespace hero_test
