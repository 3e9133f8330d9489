// The combat state: drawing leads into it, C leads back to Base; movement, jumps and gaits as on the
// ground; the weapon combos by button and hold time; attacks and holstering in the middle of other
// moves; and the aim look toward the camera's view point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hero_scene.h"

namespace hero_test {
namespace {

using engine::KeyCode;
using engine::Vec3;
using game::BaseState;
using game::WeaponState;

// The enumerator's name serves three purposes in these tests: failure text, the animator bool of
// the drawn weapon, and the middle of a stance name such as "Combat.BowMove". The lookup result is
// dereferenced unchecked, so w has to be a declared enumerator.
const char* name_of(WeaponState w) {
    return engine::FieldTraits<WeaponState>::type().enum_name(static_cast<int>(w))->c_str();
}

// A hero on the ground with `weapon` drawn and its stance reached.
struct Armed {
    // The order matters: the hero has to stand on the ground first, and C acts on whatever
    // weaponState holds at that moment, so the weapon is assigned before the tap.
    explicit Armed(WeaponState weapon = WeaponState::Sword) {
        s.settle();
        s.hero->weaponState = weapon;
        s.tap(KeyCode::C);
        s.seconds(1);  // the draw's lock and the blend into the stance
    }
    // Runs one frame so that the press is sampled, and leaves the button down; combos and ranged
    // fire depend on that hold.
    void press(int button) {
        s.input().press_pointer_button(button);
        s.frame();
    }
    void release(int button) {
        s.input().release_pointer_button(button);
        s.frame();
    }
    // Takes two frames, one for the press and one for the release, so the hero sees the button
    // down for a single frame.
    void click(int button) {
        press(button);
        release(button);
    }
    // Full names of the layer-0 states the hero passes through, in order, for `seconds`.
    std::vector<std::string> states_during(double seconds) {
        // Seeding with the current state makes the path start where the hero is at the call, so a
        // call with 0 seconds still returns one name.
        std::vector<std::string> seen{s.state().full_name};
        // The probe runs in each physics step, and a name is added only when it differs from the
        // last one. A long state therefore appears once, while a later return to it is listed
        // again.
        s.probe->each = [&] {
            const std::string now = s.state().full_name;
            if (now != seen.back()) seen.push_back(now);
        };
        s.seconds(seconds);
        // The callback holds a reference to the local `seen`, so it has to be removed before this
        // method returns.
        s.probe->each = nullptr;
        return seen;
    }
    // Although declared last, the scene is built before the constructor's body uses it. Weapon
    // models are requested because tests read the renderers of the sword in hand and in the
    // holster.
    HeroScene s{{.weapons = true}};
};

// Turns a path into one string, so a failed comparison prints the whole route: {"a", "b"} becomes
// "a > b", and an empty list gives "".
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& x : v) out += (out.empty() ? "" : " > ") + x;
    return out;
}

// Game state and animation are checked at different times: baseState, the weapon's bool and the
// lock change in the frame of the tap, while the return to MoveTree takes the weapon's own delay.
TEST(HeroCombat, every_weapon_draws_into_its_stance_and_c_holsters_back_to_base) {
    struct Case {
        WeaponState weapon;
        const char* stance;
        double holster_delay;
    };
    const Case cases[] = {{WeaponState::Sword, "Combat.SwordMove", 0.3},
                          {WeaponState::Bow, "Combat.BowMove", 0.6},
                          {WeaponState::Rifle, "Combat.RifleMove", 0.9},
                          {WeaponState::Pistol, "Combat.PistolMove", 0.6}};
    for (const Case& c : cases) {
        Armed h(c.weapon);
        HeroScene& s = h.s;
        EXPECT_EQ(s.hero->baseState, BaseState::Combat) << name_of(c.weapon);
        EXPECT_EQ(s.state().full_name, c.stance);
        s.tap(KeyCode::C);
        EXPECT_EQ(s.hero->baseState, BaseState::Base) << name_of(c.weapon);
        EXPECT_FALSE(s.anim().get_bool(name_of(c.weapon)));
        EXPECT_FALSE(s.hero->canDrawHolster);
        // The extra 0.3 s covers the blend back to the ground tree. The rifle, for example, is
        // checked after 0.9 + 0.3 = 1.2 s, and its lock has to be open again 0.5 s later.
        s.seconds(c.holster_delay + 0.3);
        EXPECT_EQ(s.state().full_name, "Base Layer.MoveTree") << name_of(c.weapon);
        s.seconds(0.5);
        EXPECT_TRUE(s.hero->canDrawHolster) << name_of(c.weapon);
    }
}

TEST(HeroCombat, moves_by_root_motion_turns_and_jumps_and_a_landing_on_ground_ends_it) {
    Armed h;
    HeroScene& s = h.s;
    const Vec3 start = s.player->position();
    s.input().set_axis("Vertical", 1);
    s.input().set_axis("Mouse X", 1);
    s.seconds(1);
    s.input().set_axis("Vertical", 0);
    s.input().set_axis("Mouse X", 0);
    EXPECT_GT((s.player->position() - start).length(), 1.0f);
    EXPECT_GT(s.player->euler_angles().y, 30.0f);
    EXPECT_TRUE(s.e().log().contains("I am Evading"));

    // canJump is a ground rule only: combat jumps all the same.
    s.hero->canJump = false;
    s.tap_button("Jump");
    EXPECT_TRUE(s.anim().get_bool("Jump"));
    EXPECT_GT(s.body->velocity->y, 2.0f);
    EXPECT_TRUE(s.e().log().contains("I am grounding"));
    // Touching down on an object tagged "Ground" returns any state to Base and holsters.
    s.seconds(2);
    EXPECT_EQ(s.hero->baseState, BaseState::Base);
    EXPECT_FALSE(s.anim().get_bool("Sword"));
    // C was not pressed here, so a visible holstered sword shows that the landing itself put the
    // weapon away.
    EXPECT_TRUE(s.renderer_of(s.hero->weapons.sword_Holster).enabled());
}

TEST(HeroCombat, c_with_nothing_drawable_skips_the_step_and_with_throw_does_nothing) {
    struct Case {
        WeaponState weapon;
        // Whether the step carries on past the handling of C. The jump comes later in the same
        // step, which makes its flag the witness.
        bool jumps;
    };
    for (Case c : {Case{WeaponState::None, false}, Case{WeaponState::Unarmed, false},
                   Case{WeaponState::Throw, true}}) {
        HeroScene s;
        s.settle();
        s.hero->weaponState = c.weapon;
        // Combat is set by hand because C draws nothing with None or Unarmed. Both inputs below
        // are then pressed before a single frame, so that one step sees them together.
        s.hero->baseState = BaseState::Combat;
        s.input().press_key(KeyCode::C);
        s.input().press_button("Jump");
        s.frame();
        EXPECT_EQ(s.hero->baseState, BaseState::Combat) << name_of(c.weapon);
        EXPECT_EQ(s.anim().get_bool("Jump"), c.jumps) << name_of(c.weapon);
    }
}

TEST(HeroCombat, sword_combos_go_on_while_the_button_is_held_and_end_when_it_is_let_go) {
    struct Case {
        int button;
        double hold;  // seconds the button stays down after the press
        const char* path;
    };
    // Blows last 0.7 s of clip (0.58 s at the hero's playback speed); the combo goes on when the
    // button is still down at 40 % of a blow.
    const Case cases[] = {
        {0, 0.0, "Combat.SwordMove > SwordCombo_L.slash1 > Combat.SwordMove"},
        {0, 0.15, "Combat.SwordMove > SwordCombo_L.slash1 > Combat.SwordMove"},
        {0, 0.4, "Combat.SwordMove > SwordCombo_L.slash1 > SwordCombo_L.slash2 > Combat.SwordMove"},
        {0, 3.0,
         "Combat.SwordMove > SwordCombo_L.slash1 > SwordCombo_L.slash2 > SwordCombo_L.slash2.5 > "
         "Combat.SwordMove"},
        {1, 0.0, "Combat.SwordMove > SwordCombo_R.slash3 > Combat.SwordMove"},
        {1, 3.0,
         "Combat.SwordMove > SwordCombo_R.slash3 > SwordCombo_R.slash4 > SwordCombo_R.slash5 > "
         "Combat.SwordMove"},
    };
    // With checks at 40 % of 0.58 s, about 0.23 s into a blow, a hold of 0.15 s ends after slash1.
    // A hold of 0.4 s passes the first check but is over before the second blow's check at roughly
    // 0.8 s. The 3 s holds outlast all three blows, and the path still ends in the stance instead
    // of starting again.
    for (const Case& c : cases) {
        Armed h;
        std::vector<std::string> seen{h.s.state().full_name};
        // Recorded here instead of through states_during because the path has to span the press,
        // the hold and the release.
        h.s.probe->each = [&] {
            if (h.s.state().full_name != seen.back()) seen.push_back(h.s.state().full_name);
        };
        h.press(c.button);
        h.s.seconds(c.hold);
        h.release(c.button);
        h.s.seconds(3);
        EXPECT_EQ(joined(seen), c.path) << "button " << c.button << " held " << c.hold;
        EXPECT_FALSE(h.s.anim().get_bool("Attack1"));
        EXPECT_FALSE(h.s.anim().get_bool("Attack2"));
    }
}

TEST(HeroCombat, presses_during_a_blow_do_not_restart_it) {
    Armed h;
    h.click(0);
    h.s.seconds(0.1);
    // The blow is still running 0.1 s in. A restart would drop the normalized time back toward
    // zero, so it has to be larger after the second click.
    const float t = h.s.state().normalized_time;
    h.click(0);
    EXPECT_EQ(h.s.state().full_name, "SwordCombo_L.slash1");
    EXPECT_GT(h.s.state().normalized_time, t);
}

TEST(HeroCombat, ranged_weapons_shoot_while_held_and_strike_with_the_other_button) {
    for (WeaponState w : {WeaponState::Bow, WeaponState::Rifle, WeaponState::Pistol}) {
        Armed h(w);
        const std::string stance = std::string("Combat.") + name_of(w) + "Move";
        h.press(0);
        h.s.seconds(1.5);  // three plays of the shot
        EXPECT_TRUE(h.s.state().is_tag("Shoot")) << name_of(w);
        h.release(0);
        h.s.seconds(0.3);
        EXPECT_EQ(h.s.state().full_name, stance);
        EXPECT_FALSE(h.s.anim().get_bool("Attack1"));
        EXPECT_EQ(joined(h.states_during(0)), stance);
        // The other button plays the first blow of the right-hand sword combo whichever ranged
        // weapon is drawn. A click is too short to reach slash4.
        h.click(1);
        EXPECT_EQ(joined(h.states_during(2)), stance + " > SwordCombo_R.slash3 > " + stance) << name_of(w);
    }
}

TEST(HeroCombat, an_attack_pressed_while_evading_follows_the_evade) {
    Armed h;
    HeroScene& s = h.s;
    // The tap's own frame and the 11 that follow put the second W 12 frames, or 0.2 s, after the
    // first, which is inside the double-tap window.
    s.tap(KeyCode::W);
    s.frames(11);
    s.tap(KeyCode::W);
    s.frames(6);  // into the combat roll
    ASSERT_TRUE(s.state().is_tag("Evade")) << s.state().full_name;
    // The click is over long before the roll ends, so the attack has to be remembered in Attack1.
    // The path below shows it played after the hero has passed through MoveTree and its stance
    // again.
    h.click(0);
    EXPECT_TRUE(s.anim().get_bool("Attack1"));
    EXPECT_EQ(joined(h.states_during(2)),
              "Base Layer.CombatEvadeF > Base Layer.Roll > Base Layer.MoveTree > Combat.SwordMove > "
              "SwordCombo_L.slash1 > Combat.SwordMove");
    EXPECT_FALSE(s.anim().get_bool("Evade_F"));
}

TEST(HeroCombat, holstering_during_a_blow_leaves_the_combo_at_once) {
    Armed h;
    HeroScene& s = h.s;
    // The button stays down across the holstering, so the combo cannot have ended because of a
    // release.
    h.press(0);
    s.seconds(0.1);
    ASSERT_EQ(s.state().full_name, "SwordCombo_L.slash1");
    s.tap(KeyCode::C);
    EXPECT_EQ(s.hero->baseState, BaseState::Base);
    EXPECT_FALSE(s.anim().get_bool("Sword"));
    s.frames(2);
    // Two frames after the tap the blend is still running, so the target is read from the next
    // state and not from the current one.
    EXPECT_EQ(s.anim().next_state_info(0).full_name, "Base Layer.MoveTree");
    h.release(0);
    // This matches the sword's holster delay of 0.3 s: by now the model has moved from the hand to
    // the holster.
    s.seconds(0.3);
    EXPECT_TRUE(s.renderer_of(s.hero->weapons.sword_Holster).enabled());
    EXPECT_FALSE(s.renderer_of(s.hero->weapons.sword_Hand).enabled());
    s.seconds(2);
    EXPECT_EQ(s.state().full_name, "Base Layer.MoveTree");
}

TEST(HeroCombat, gaits_toggle_by_tag_and_keep_the_weapon) {
    Armed h;
    HeroScene& s = h.s;
    s.tap(KeyCode::X);
    s.seconds(0.5);
    EXPECT_TRUE(s.state().is_tag("WalkTree")) << s.state().full_name;
    // The second X has to lead back to the sword stance and not to the unarmed tree, which shows
    // that the gait kept the weapon drawn.
    s.tap(KeyCode::X);
    s.seconds(0.5);
    EXPECT_FALSE(s.anim().get_bool("Walking"));
    EXPECT_EQ(s.state().full_name, "Combat.SwordMove");
    s.tap(KeyCode::V);
    s.seconds(0.5);
    h.click(0);  // an attack stops the gait and is played from the stance
    EXPECT_FALSE(s.anim().get_bool("Sneaking"));
    EXPECT_EQ(joined(h.states_during(1.5)),
              "SneakTree.TreeSn > Combat.SwordMove > SwordCombo_L.slash1 > Combat.SwordMove");
}

TEST(HeroCombat, the_aim_turns_the_upper_body_toward_the_camera_view_only_in_combat) {
    // Built without Armed because the first checks need a hero who has not drawn yet: in the Base
    // state the look weight and the spine angle stay at zero.
    HeroScene s({.weapons = true});
    s.settle();
    // The camera at eye height looking along the hero's right: a quarter turn away.
    s.camera->set_position(Vec3(0, 1.6f, 0));
    s.camera->set_rotation(engine::Quat::euler(0, 90, 0));
    s.frame();
    EXPECT_EQ(s.anim().look_at_weights().weight, 0);
    EXPECT_EQ(s.anim().look_at_pose().spine.x, 0);

    s.tap(KeyCode::C);
    s.seconds(1);
    const engine::LookAtWeights& w = s.anim().look_at_weights();
    EXPECT_EQ(w.weight, 1);
    EXPECT_EQ(w.body, 0.5f);
    EXPECT_EQ(w.head, 0.7f);
    EXPECT_EQ(w.eyes, 0);
    EXPECT_EQ(w.clamp, 0.5f);
    const Vec3 target = s.anim().look_at_position();
    // The aim point lies 22 units along the camera's view. Looking along +x from x = 0 at height
    // 1.6 gives (22, 1.6, 0).
    EXPECT_NEAR(target.x, 22, 1e-3);
    EXPECT_NEAR(target.y, 1.6f, 1e-3);
    // A quarter turn is the limit with clamp 0.5: the spine takes half of it, the head 85 %.
    EXPECT_NEAR(s.anim().look_at_pose().spine.x, 45, 0.5);
    // The angles follow from 90 degrees: 0.5 x 90 = 45 for the spine and 0.85 x 90 = 76.5 for the
    // head. The share of 0.85 equals 0.5 + 0.7 x the remaining 0.5.
    EXPECT_NEAR(s.anim().look_at_pose().head.x, 76.5, 0.5);
    EXPECT_NEAR(s.anim().look_at_pose().spine.y, 0, 0.5);
}

TEST(HeroCombat, the_forward_roll_is_not_aimed) {
    Armed h;
    HeroScene& s = h.s;
    bool rolled = false, aimed_in_roll = false;
    s.probe->each = [&] {
        if (!s.state().is_tag("Evade_F")) return;
        rolled = true;
        // Latched with |=, so a single aimed step anywhere in the roll fails the test.
        aimed_in_roll |= s.anim().look_at_weights().weight > 0;
    };
    s.tap(KeyCode::W);
    s.frames(11);
    s.tap(KeyCode::W);
    s.seconds(1.5);
    // Without this check the test would pass even if the double tap had not started a roll.
    EXPECT_TRUE(rolled);
    EXPECT_FALSE(aimed_in_roll);
    EXPECT_EQ(s.anim().look_at_weights().weight, 1);
}

}  // namespace
}  // namespace hero_test
