// Ambient motion: legs, turns and restarts over time.
#include "effects/ambient_motion.h"

#include "effects_fixture.h"
#include "tween/tween.h"
#include "tween/tweens.h"

using namespace engine;
using namespace game;
using effects_test::EffectsTest;
using effects_test::signed_angle;

namespace {

// Checks the ambient effects against exact frame numbers, since their motion depends on elapsed
// time alone. Frames count from 0 and last 1/60 s, and until_frame(n) includes frame n, so n + 1
// frames have then run. Where an effect picks random values, a test either makes both limits equal
// to fix the result or checks bounds that hold for any choice.
class Ambient : public EffectsTest {};

TEST_F(Ambient, a_cloud_shuttles_between_its_points_and_mirrors_at_every_turn) {
    CloudEffect& cloud = make<CloudEffect>("cloud", {0, 0, 0});
    const Vec2 fin{3.559897f, 3.336352f}, ini{-1.446528f, -1.844444f};
    const Vec2 origin{0, 0};
    auto lerp = [](Vec2 a, Vec2 b, float t) { return a + (b - a) * t; };
    struct Step {
        int64_t frame;
        Vec2 at;
        bool flipped;
    };
    // A leg takes 150 frames and advances in the frame it starts; each turn snaps to the start of
    // the next leg in the frame after the last one arrived.
    const Step steps[] = {
        {74, lerp(origin, fin, 0.5f), false},
        {149, fin, false},
        {150, lerp(fin, ini, 1 / 150.0f), true},
        {225, lerp(fin, ini, 76 / 150.0f), true},
        {299, ini, true},
        {300, lerp(ini, fin, 1 / 150.0f), false},
        {449, fin, false},
    };
    for (const Step& s : steps) {
        until_frame(s.frame);
        EXPECT_NEAR(cloud.object().position().x, s.at.x, 1e-3f) << "frame " << s.frame;
        EXPECT_NEAR(cloud.object().position().y, s.at.y, 1e-3f) << "frame " << s.frame;
        EXPECT_EQ(sprite_of(cloud).flipX, s.flipped) << "frame " << s.frame;
    }
}

TEST_F(Ambient, a_wander_stays_in_its_box_and_a_restart_adds_a_second_leg) {
    RandomMovement& toy = make<RandomMovement>("toy", {}, [](RandomMovement& r) {
        // The toy starts at y = 0, below the box, so its first leg climbs in from outside. That is
        // why the loop below allows y from 0 while the last check demands 2.
        r.minWidth = -1, r.maxWidth = 1, r.minHeight = 2, r.maxHeight = 3;
    });
    eng->run_frames(1);
    EXPECT_EQ(eng->service<tween::Tweens>().count(toy.object()), 1);
    eng->run_frames(100);
    toy.StartAgainMovement();
    EXPECT_EQ(eng->service<tween::Tweens>().count(toy.object()), 2) << "the running leg is not replaced";
    for (int i = 0; i < 60 * 30; ++i) {
        eng->step_frame();
        const Vec3 p = toy.object().position();
        // A fatal check, so a toy that gets out ends the test at that frame instead of reporting
        // each later one.
        ASSERT_TRUE(p.x >= -1.0001f && p.x <= 1.0001f && p.y >= -0.0001f && p.y <= 3.0001f) << "frame " << i;
    }
    EXPECT_GE(toy.object().position().y, 2.0f - 1e-4f) << "after the first leg it never leaves the box";
}

TEST_F(Ambient, blinks_hold_each_phase_for_its_time) {
    // Equal limits fix the random hidden phase at 2 s, or 120 frames.
    EYEBLINK& eye = make<EYEBLINK>("eye", {}, [](EYEBLINK& e) { e.timeMin = e.timeMax = 2; });
    EYEBLINK1& light = make<EYEBLINK1>("light", {}, [](EYEBLINK1& e) { e.time = 0.5f; });
    struct Case {
        int64_t frame;
        float eye, light;
    };
    // The eye is hidden for 120 frames and shown for 30, so it repeats after 150. The light
    // changes every 30 frames: at frame 270 nine phases have passed, an odd number, so it is
    // shown.
    const Case cases[] = {{0, 0, 0},   {29, 0, 0},  {30, 0, 1},  {60, 0, 0},  {119, 0, 1},
                          {120, 1, 0}, {149, 1, 0}, {150, 0, 1}, {269, 0, 0}, {270, 1, 1}};
    for (const Case& c : cases) {
        until_frame(c.frame);
        EXPECT_EQ(sprite_of(eye).color.a, c.eye) << "eye, frame " << c.frame;
        EXPECT_EQ(sprite_of(light).color.a, c.light) << "light, frame " << c.frame;
    }
}

TEST_F(Ambient, shaky_shakes_only_the_axes_with_an_amplitude) {
    struct Case {
        float x, y;
        bool moves_x, moves_y;
    };
    const Case cases[] = {
        {0, 0, false, false}, {0.2f, 0, true, false}, {0, 0.2f, false, true}, {0.2f, 0.2f, true, true}};
    for (const Case& c : cases) {
        Shaky& s =
            make<Shaky>("shaky", {1, 1, 0}, [&](Shaky& k) { k.shakyX = c.x, k.shakyY = c.y, k.time = 1; });
        bool moved_x = false, moved_y = false;
        // A shake lasts 60 frames here, so 90 run into the next one and the tween check below can
        // tell looping from a single shake.
        for (int i = 0; i < 90; ++i) {
            eng->step_frame();
            // Collected over the whole run, because a shaking axis may pass through its start
            // value in some frame.
            moved_x |= s.object().position().x != 1.0f;
            moved_y |= s.object().position().y != 1.0f;
        }
        EXPECT_EQ(moved_x, c.moves_x) << c.x << "," << c.y;
        EXPECT_EQ(moved_y, c.moves_y) << c.x << "," << c.y;
        EXPECT_EQ(tween::has_tween(s.object()), c.moves_x || c.moves_y) << "a shake loops for ever";
        eng->destroy(s.object());
    }
}

TEST_F(Ambient, spinners_turn_at_their_rates) {
    footballEffect& ball = make<footballEffect>("ball");
    insectsMovement& fly = make<insectsMovement>("fly");
    eng->run_frames(1);
    // 750 / 60 = 12.5 degrees in one frame, and 5 - 12.5 = -7.5. The signed reading is needed
    // because the engine may report that angle as 352.5.
    EXPECT_NEAR(signed_angle(ball.object().euler_angles().z), 5 - 750.0f / 60, 0.01f)
        << "turned by 5, then spinning at 750/s";
    EXPECT_EQ(fly.object().euler_angles().z, 0);
    // Called directly, with no frame in between, so the 90 degrees come from this call and not
    // from elapsed time.
    fly.changePositon();
    EXPECT_NEAR(fly.object().euler_angles().z, 90, 1e-3f) << "a quarter turn at every new leg";
}

}  // namespace
