// The hero's start-up, input sampling and ground state: skipped steps, jumps, attacks, turning,
// gaits driven by root motion, the landing timer and the double-tap evades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hero_scene.h"

namespace hero_test {
namespace {

using engine::KeyCode;
using engine::Vec3;
using game::BaseState;
using game::WeaponState;

// Degrees about the vertical axis. Differences go through delta_angle, which copes with the wrap
// at a full turn.
float yaw(const engine::GameObject& o) {
    return o.euler_angles().y;
}
// Height is dropped so that falling or jumping does not count as speed. The distance is a straight
// line between the two points, so a curved path reads slower than it was; seconds must not be
// zero.
float horizontal_speed(Vec3 from, Vec3 to, float seconds) {
    return Vec3::distance(Vec3(from.x, 0, from.z), Vec3(to.x, 0, to.z)) / seconds;
}

// The hierarchy and the odd field values are put in place before the first frame, because that
// frame runs the hero's start-up, which searches the children and overwrites or copies the fields.
TEST(HeroStartup, prepares_body_animator_limbs_and_first_weapon) {
    HeroScene s;
    engine::GameObject& root = s.e().create_object("root", s.player);
    engine::GameObject& shin = s.e().create_object("shin", &root);
    auto& limb_body = shin.add_component<engine::Body>();
    auto& limb_collider = shin.add_component<engine::SphereCollider>();
    // A value that start-up has to replace: (0, 2, 0) is expected afterwards. The climb distance
    // below is instead copied into cacheDist.
    s.hero->liftVector = Vec3(5, 5, 5);
    s.hero->climbCheckDistance = 2.5f;
    s.frame();

    auto* capsule = s.player->get_component<engine::CapsuleCollider>();
    EXPECT_EQ(capsule->center, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(capsule->height, 2);
    EXPECT_FALSE(capsule->isTrigger);
    EXPECT_FLOAT_EQ(s.body->mass, 3);
    EXPECT_TRUE(s.body->freezeRotation->all());
    EXPECT_FLOAT_EQ(s.animator->speed, 1.2f);
    EXPECT_FLOAT_EQ(s.animator->layer_weight(1), 1);
    EXPECT_TRUE(s.e().service<engine::PhysicsWorld>().get_ignore_layer_collision(8, 9));
    EXPECT_FLOAT_EQ(s.hero->cacheDist, 2.5f);
    EXPECT_EQ(s.hero->cam.get(), s.camera);
    EXPECT_EQ(s.hero->rootB.get(), &root);
    // The list holds the player itself at index 0 as well as root and shin, hence three. The
    // assertion stops the test before the index below could run past the end.
    ASSERT_EQ(s.hero->bones.size(), 3u);
    EXPECT_EQ(s.hero->bones[0].get(), s.player);
    // Start-up makes the limb's body kinematic and its collider a trigger, while the player's own
    // capsule stays solid and does the colliding.
    EXPECT_TRUE(limb_body.isKinematic);
    EXPECT_TRUE(limb_collider.isTrigger);
    EXPECT_EQ(s.hero->liftVector, Vec3(0, 2, 0));
    EXPECT_EQ(s.hero->weaponState, WeaponState::Unarmed);  // no weapon models at all
    EXPECT_TRUE(s.eng.log().contains("Player")) << s.eng.log_text();
}

TEST(HeroInput, a_press_is_seen_in_every_physics_step_of_its_frame_or_in_the_next_frame_with_one) {
    struct Case {
        double fixed_step;
        int idle_frames;  // frames before the press
        int seen;         // steps that see it; -1: every step of the press frame, at least 3
    };
    // 0.005 s steps: three or four steps a frame. 0.05 s steps: frame 1 has none, frame 2 one, and
    // frames 3 and 4 none again.
    for (Case c : {Case{0.005, 2, -1}, Case{0.05, 1, 1}, Case{0.05, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << "step " << c.fixed_step << " after " << c.idle_frames);
        // A frame lasts 1/60 s, about 0.0167 s, so 0.005 s steps fit three or four times and a
        // 0.05 s step comes once in three frames. The frame numbers above count from 0, so one
        // idle frame puts the press in frame 1.
        HeroScene s({.fixed_step = c.fixed_step});
        int seen = 0;
        // Adds one for each step in which the flag is up, so a press that stays visible too long
        // is counted as well as one that is lost.
        s.probe->each = [&] { seen += s.hero->doJumpDown; };
        s.frames(c.idle_frames);
        const int before = s.probe->steps;
        s.tap_button("Jump");
        const int steps_in_press_frame = s.probe->steps - before;
        // Five more frames contain at least one step even at 0.05 s. They also show that the press
        // is gone afterwards, since the count must not grow any further.
        s.frames(5);
        if (c.seen < 0) {
            EXPECT_EQ(seen, steps_in_press_frame);
            EXPECT_GE(seen, 3);
        } else {
            // Confirms the setup: the press really fell into a frame without a step and had to be
            // carried over.
            EXPECT_EQ(steps_in_press_frame, 0);
            EXPECT_EQ(seen, c.seen);
        }
    }
}

// At 60 frames a second and 50 steps every sixth frame has no step; taps land on any frame.
TEST(HeroInput, every_one_of_100_jump_taps_at_random_frames_is_taken) {
    HeroScene s({.fixed_step = 0.02});
    int taken = 0;
    bool seen_in_frame = false;
    s.probe->each = [&] {
        // The check comes before the latch is set, so a press counts once per frame however many
        // steps see it. The loops clear the latch before each frame.
        if (s.hero->doJumpDown && !seen_in_frame) ++taken;
        seen_in_frame = seen_in_frame || s.hero->doJumpDown;
    };
    // A fixed seed makes the sequence of gaps the same on every run, so a failure can be repeated.
    uint64_t state = 12345;
    // A linear congruential generator; the unsigned product wraps at 64 bits by design. The shift
    // keeps the high bits, as the low bits of such a generator vary poorly.
    auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
    int stepless_taps = 0;
    for (int tap = 0; tap < 100; ++tap) {
        // Gives gaps of 3 to 11 frames.
        const int gap = 3 + static_cast<int>(next() % 9);  // far enough apart to be two taps
        for (int i = 0; i < gap; ++i) {
            seen_in_frame = false;
            s.frame();
        }
        const int before = s.probe->steps;
        seen_in_frame = false;
        s.tap_button("Jump");
        stepless_taps += s.probe->steps == before;
    }
    seen_in_frame = false;
    // The last tap may have landed in a frame without a step, so a few more frames let it be
    // taken.
    s.frames(3);
    EXPECT_EQ(taken, 100);
    // With one frame in six lacking a step, about 16 of the 100 taps should be of this kind. The
    // loose bound of 5 only guards against a run that misses the case.
    EXPECT_GT(stepless_taps, 5);  // the case that used to lose them did come up
}

TEST(HeroBase, action_keys_that_skip_the_rest_of_the_step) {
    struct Case {
        KeyCode key;
        WeaponState weapon;
        bool can_climb;
        // False when the key's handler leaves the step early. C does so with None or Unarmed, and
        // E does so when the hero cannot climb.
        bool step_goes_on;
    };
    const Case cases[] = {
        {KeyCode::C, WeaponState::None, true, false},     {KeyCode::C, WeaponState::Unarmed, true, false},
        {KeyCode::C, WeaponState::Throw, true, true},     {KeyCode::C, WeaponState::Sword, true, true},
        {KeyCode::E, WeaponState::Unarmed, false, false}, {KeyCode::E, WeaponState::Unarmed, true, true},
    };
    for (const Case& c : cases) {
        HeroScene s;
        s.frames(5);
        s.hero->weaponState = c.weapon;
        s.hero->canClimb = c.can_climb;
        // The landing timer changes in any step that runs to its end, so an unchanged value is a
        // second sign, beside the jump, that the step was cut short.
        const float timer = s.hero->groundTime;
        // Key and button are pressed before one shared frame; separate taps would let the jump
        // through in a step of its own.
        s.input().press_key(c.key);
        s.input().press_button("Jump");
        s.frame();
        const std::string what =
            std::string(engine::key_name(c.key)) + " with " +
            *engine::FieldTraits<WeaponState>::type().enum_name(static_cast<int>(c.weapon));
        EXPECT_EQ(s.anim().get_bool("Jump"), c.step_goes_on) << what;
        EXPECT_EQ(s.hero->groundTime != timer, c.step_goes_on) << what << ": the landing timer";
    }
}

TEST(HeroBase, jump_by_state_tag_keeps_only_vertical_speed) {
    struct Case {
        const char* state;
        bool jumps;
        // Vertical speed expected after the step. LedgeJump accepts the jump and sets the flag but
        // adds no upward speed.
        float upward;
    };
    const Case cases[] = {
        {"MoveTree", true, 4}, {"LedgeJump", true, 0}, {"Jump", false, 0}, {"Land", false, 0}};
    for (const Case& c : cases) {
        HeroScene s;
        s.frames(5);
        Vec3 after_step;
        // Read inside the step, right where the jump has acted, rather than after the frame.
        s.probe->each = [&] { after_step = s.body->velocity; };
        // Held in a blend out of the state, so the step's one-shot reset leaves "Jump" as the jump set it.
        s.anim().play(c.state);
        s.anim().cross_fade("Balance", 1);
        // Sideways speed is given in all four cases because the step has to clear x and z even
        // when the state refuses the jump.
        s.body->velocity = Vec3(3, 0, 3);
        s.input().press_button("Jump");
        s.frame();
        EXPECT_EQ(s.anim().get_bool("Jump"), c.jumps) << c.state;
        // The tolerance leaves room for gravity: at the usual 9.81 m/s² one step of 1/60 s changes
        // the speed by about 0.16 m/s.
        EXPECT_NEAR(after_step.y, c.upward, 0.3f) << c.state;
        EXPECT_FLOAT_EQ(after_step.x, 0) << c.state;
        EXPECT_FLOAT_EQ(after_step.z, 0) << c.state;
    }
}

TEST(HeroBase, unarmed_attacks_need_a_selection_and_stop_the_gaits) {
    struct Case {
        WeaponState weapon;
        int button;
        bool attacks;
    };
    const Case cases[] = {{WeaponState::None, 0, false},
                          {WeaponState::None, 1, false},
                          {WeaponState::Unarmed, 0, true},
                          {WeaponState::Unarmed, 1, true}};
    for (const Case& c : cases) {
        HeroScene s;
        s.frames(3);
        s.hero->weaponState = c.weapon;
        // Stands in for a running gait, so that the last check can tell whether the attack stopped
        // it.
        s.anim().set_bool("Sprinting", true);
        s.input().press_pointer_button(c.button);
        // Pressed and released before the frame runs: a click shorter than a frame must still
        // start the attack.
        s.input().release_pointer_button(c.button);
        s.frame();
        const char* attack = c.button == 0 ? "Attack1" : "Attack2";
        EXPECT_EQ(s.anim().get_bool(attack), c.attacks) << attack;
        // The gait stops exactly when an attack starts. With None selected the click is ignored
        // and sprinting goes on.
        EXPECT_EQ(s.anim().get_bool("Sprinting"), !c.attacks) << attack;
    }
}

TEST(HeroBase, left_shift_stops_turning_and_starts_sprinting) {
    for (bool shift : {false, true}) {
        HeroScene s;
        s.frames(3);
        s.input().set_axis("Mouse X", 1);
        // Shift stays down for the whole run while the mouse keeps its full deflection, so a zero
        // mX comes from the hero and not from the input.
        if (shift) s.input().press_key(KeyCode::LeftShift);
        const float before = yaw(*s.player);
        s.frames(30);
        EXPECT_FLOAT_EQ(s.hero->mX, shift ? 0.0f : 1.0f);
        // 75 degrees per second at full deflection with the default gain.
        EXPECT_NEAR(engine::delta_angle(before, yaw(*s.player)), shift ? 0.0f : 30 * 75.0f / 60, 0.5f);
        EXPECT_EQ(s.anim().get_bool("Sprinting"), shift);
    }
}

TEST(HeroBase, gaits_move_the_hero_at_their_own_speed_and_toggle_off_in_their_tree) {
    struct Case {
        KeyCode key;  // None: the plain run
        const char* state;
        float min_speed, max_speed;  // m/s
    };
    const Case cases[] = {
        {KeyCode::None, "Base Layer.MoveTree", 3.0f, 4.5f},
        {KeyCode::X, "WalkTree.TreeW", 1.0f, 2.0f},
        {KeyCode::LeftShift, "SprintTree.TreeS", 5.0f, 7.0f},
        {KeyCode::V, "SneakTree.TreeSn", 0.6f, 1.3f},
    };
    for (const Case& c : cases) {
        HeroScene s;
        s.frames(3);
        if (c.key != KeyCode::None) s.tap(c.key);
        s.input().set_axis("Vertical", 1);
        // The first second lets the blend and the speed settle. The distance is measured over the
        // next one, so it equals the speed in m/s.
        s.seconds(1);
        const Vec3 from = s.player->position();
        s.seconds(1);
        EXPECT_EQ(s.state().full_name, c.state);
        const float speed = horizontal_speed(from, s.player->position(), 1);
        EXPECT_GE(speed, c.min_speed) << c.state;
        EXPECT_LE(speed, c.max_speed) << c.state;
        // The plain run has no key to toggle off, so its case ends here.
        if (c.key == KeyCode::None) continue;
        s.tap(c.key);  // pressed again inside its own tree: back to the plain run
        s.seconds(0.5);
        EXPECT_EQ(s.state().full_name, "Base Layer.MoveTree") << c.state;
    }
}

// A building face 3.5 m ahead (or at an angle); 60 frames a second over 0.02 s steps, as the game runs.
TEST(HeroBase, running_into_a_wall_stops_the_capsule_at_its_face_without_shaking) {
    struct Case {
        KeyCode gait;  // None: the plain run
        float yaw;
    };
    for (Case c : {Case{KeyCode::None, 0}, Case{KeyCode::LeftShift, 0}, Case{KeyCode::LeftShift, 30}}) {
        SCOPED_TRACE(testing::Message() << engine::key_name(c.gait) << " at " << c.yaw);
        HeroScene s({.fixed_step = 0.02});
        s.body->interpolation = engine::RigidbodyInterpolation::interpolate;
        engine::GameObject& wall = s.e().create_object("Building");
        wall.set_position({0, 5, 4});
        wall.add_component<engine::BoxCollider>().size = {60, 10, 1};  // its face at z = 3.5
        s.player->set_rotation(engine::Quat::euler(0, c.yaw, 0));
        s.frames(3);
        if (c.gait != KeyCode::None) s.tap(c.gait);
        s.input().set_axis("Vertical", 1);
        // Long enough to reach the wall in every case: at 3 m/s, the slowest speed allowed for the
        // plain run, 2.5 s covers 7.5 m, and the face is 3.5 m away.
        s.seconds(2.5);
        // The bounds start far outside the scene so that the first frame sets both. Their
        // difference is the shaking seen over one second.
        float lo = 1e9f, hi = -1e9f;
        const float x0 = s.player->position().x;
        for (int f = 0; f < 60; ++f) {
            s.frame();
            lo = std::min(lo, s.player->position().z);
            hi = std::max(hi, s.player->position().z);
        }
        // Adding 0.35 to the centre gives the capsule's front, so a hero resting exactly against
        // the face at 3.5 stands at z = 3.15.
        EXPECT_LE(hi + 0.35f, 3.51f) << "at most 1 cm inside";
        EXPECT_GE(lo + 0.35f, 3.47f) << "against it";
        EXPECT_LT(hi - lo, 0.002f) << "held still";
        if (c.yaw > 0) {
            // Running at 30 degrees, the wall may take away the part of the motion that goes into
            // it but has to leave the sideways part.
            EXPECT_GT(s.player->position().x - x0, 1) << "slides along the face";
        }
        s.input().set_axis("Vertical", 0);
        s.seconds(0.5);
        // A capsule pushed into the wall would be moved out once the input stops; the front must
        // stay within the same centimetre.
        EXPECT_LE(s.player->position().z + 0.35f, 3.51f) << "nothing to pop out of";
    }
}

TEST(HeroBase, root_motion_moves_the_hero_only_on_the_ground_and_in_combat) {
    for (BaseState state : {BaseState::Base, BaseState::Combat, BaseState::Swim}) {
        HeroScene s;
        s.frames(3);
        s.hero->baseState = state;
        s.hero->swimSpeed = 0;  // swimming moves the hero by itself; only root motion is in question
        s.input().set_axis("Vertical", 1);
        const Vec3 from = s.player->position();
        s.seconds(1);
        // The lowest running speed is about 3 m/s, so a threshold of 1 separates root motion from
        // small drift.
        const bool moved = horizontal_speed(from, s.player->position(), 1) > 1;
        EXPECT_EQ(moved, state != BaseState::Swim) << static_cast<int>(state);
    }
}

TEST(HeroBase, can_land_after_a_fifth_of_a_second_in_the_air_and_after_0_4_s_on_the_ground) {
    HeroScene s;
    s.body->isKinematic = true;  // the test places the hero by hand
    // Just short of the 0.4 s on the ground that sets the flag; the next 0.1 s brings the total to
    // 0.45 s and passes it.
    s.seconds(0.35);
    EXPECT_FALSE(s.anim().get_bool("CanLand"));
    s.seconds(0.1);
    EXPECT_TRUE(s.anim().get_bool("CanLand"));

    struct Case {
        double airborne;
        bool can_land;
    };
    // One scene serves both cases. Each starts after more than 0.4 s on the ground with CanLand
    // set, so the false result for 0.1 s shows that leaving the ground clears the flag.
    for (Case c : {Case{0.1, false}, Case{0.3, true}}) {
        s.player->set_position(Vec3(0, 2, 0));
        s.seconds(c.airborne);
        s.player->set_position(Vec3(0, 0, 0));
        // A single frame on the ground is far less than 0.4 s, so the flag read here can come only
        // from the time spent in the air: 0.1 s is under a fifth of a second, 0.3 s is over it.
        s.frame();
        EXPECT_EQ(s.anim().get_bool("CanLand"), c.can_land) << c.airborne;
        s.seconds(0.4);
        EXPECT_TRUE(s.anim().get_bool("CanLand")) << c.airborne;
    }
}

TEST(HeroEvade, second_tap_must_come_after_the_first_tenth_of_a_second_and_within_the_window) {
    struct Case {
        int gap_frames;
        bool evades;
    };
    // 60 frames a second: 3 frames is 0.05 s, 12 is 0.2 s, 25 is about 0.42 s.
    for (Case c : {Case{3, false}, Case{12, true}, Case{25, false}}) {
        HeroScene s;
        bool evaded = false;
        // Latched in each step because the evade flag can be cleared again before the ten frames
        // at the end are over.
        s.probe->each = [&] { evaded |= s.anim().get_bool("Evade_F"); };
        s.frames(3);
        s.tap(KeyCode::W);
        // The first tap already ran one frame, so one less is added here to make the distance
        // between the presses exactly gap_frames.
        s.frames(c.gap_frames - 1);
        s.tap(KeyCode::W);
        s.frames(10);
        EXPECT_EQ(evaded, c.evades) << c.gap_frames;
    }
}

TEST(HeroEvade, an_evade_locks_new_double_taps_for_its_cool_down) {
    HeroScene s;
    int evades = 0;
    bool was = false;
    s.probe->each = [&] {
        const bool now = s.anim().get_bool("Evade_F") || s.anim().get_bool("Evade_B");
        // Counts the rising edge, so a flag that stays up for several steps is one evade. `was`
        // has to be updated after the count.
        evades += now && !was;
        was = now;
    };
    // The presses are 12 frames, or 0.2 s, apart, a gap that evades when no lock is active. The
    // trailing frames give the evade time to show in the count.
    auto double_tap = [&](KeyCode k) {
        s.tap(k);
        s.frames(11);
        s.tap(k);
        s.frames(10);
    };
    s.frames(3);
    double_tap(KeyCode::W);
    EXPECT_EQ(evades, 1);
    EXPECT_TRUE(s.hero->isDoubleTap);
    double_tap(KeyCode::S);  // within the second after the evade: ignored
    EXPECT_EQ(evades, 1);
    // Another full second outlasts the cool-down. The same pair of S taps that was ignored before
    // is then accepted, so the lock and not the key was the reason.
    s.seconds(1);
    EXPECT_FALSE(s.hero->isDoubleTap);
    double_tap(KeyCode::S);
    EXPECT_EQ(evades, 2);
}

}  // namespace
}  // namespace hero_test
