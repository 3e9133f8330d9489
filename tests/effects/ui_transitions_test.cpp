// UI transitions: fades, pulses, the title fly-in, swings and the lid's message.
#include "effects/ui_transitions.h"

#include "effects_fixture.h"
#include "tween/tween.h"
#include "tween/tweens.h"

using namespace engine;
using namespace game;
using effects_test::EffectsTest;
using effects_test::signed_angle;

namespace {

class Receiver : public Component {
public:
    int opened = 0;
    void Opened() { ++opened; }
    static void describe(Describe<Receiver>& d) { d.op("Opened", &Receiver::Opened); }
};

class Transitions : public EffectsTest {};

TEST_F(Transitions, fade_in_takes_ten_steps_down_and_then_switches_the_help_camera_off) {
    GameObject& help = eng->create_object("helpScreenCamera");
    FadeIn& fade = make<FadeIn>("cover", {}, [](FadeIn& f) { f.time = 1, f.alphaVal = 1; });
    FadeOut& rise = make<FadeOut>("panel", {}, [](FadeOut& f) { f.time = 1, f.alphaVal = 1; });
    sprite_of(rise).color.a = 0;
    for (int step = 1; step <= 10; ++step) {
        until_frame(6 * step);
        EXPECT_NEAR(sprite_of(fade).color.a, 1 - 0.1f * step, 1e-4f) << "step " << step;
        EXPECT_NEAR(sprite_of(rise).color.a, 0.1f * step, 1e-4f) << "step " << step;
        EXPECT_EQ(help.active_self(), step < 10) << "switched off at 1 s, step " << step;
    }
    until_frame(120);
    EXPECT_NEAR(sprite_of(fade).color.a, 0, 1e-4f) << "no eleventh step";
    EXPECT_EQ(eng.log().count("auya"), 20);
}

TEST_F(Transitions, a_pulse_fades_and_returns_each_second_until_its_object_goes) {
    FadeInPulse& pulse = make<FadeInPulse>("hint", {}, [](FadeInPulse& p) { p.time = 2; });
    Ref<GameObject> object = &pulse.object();
    struct Case {
        int64_t frame;
        float alpha;
    };
    // Frame n has added n+1 frame times; thirty of them sum to just over 0.5 s in single precision,
    // so frame 29 already switches to appearing.
    const Case cases[] = {{14, 0.5f}, {28, 1 - 2 * 29 / 60.0f}, {44, 2 * 16 / 60.0f}, {57, 2 * 29 / 60.0f}};
    for (const Case& c : cases) {
        until_frame(c.frame);
        EXPECT_NEAR(sprite_of(pulse).color.a, c.alpha, 1e-3f) << "frame " << c.frame;
    }
    until_frame(121);
    EXPECT_FALSE(object) << "destroyed after its time";
}

TEST_F(Transitions, a_title_flies_in_only_along_the_axes_it_is_given_then_settles_and_punches) {
    struct Case {
        Vec2 to;
        Vec3 want;
    };
    const Case cases[] = {{{0, 0}, {2, 7, 0}}, {{0, 4}, {2, 4, 0}}, {{-1, 3}, {-1, 3, 0}}};
    for (const Case& c : cases) {
        TitleEffect& title = make<TitleEffect>("title", {2, 7, 0}, [&](TitleEffect& t) {
            t.MOveTo = c.to, t.time = 1, t.rotation = 90, t.rotation_speed = 180;
        });
        until_frame(eng->time().frame_count() + 30);
        EXPECT_NEAR(title.object().euler_angles().x, 90, 0.5f) << "spun about x at 180 degrees a second";
        until_frame(eng->time().frame_count() + 60);
        EXPECT_NEAR(title.object().position().x, c.want.x, 1e-3f);
        EXPECT_NEAR(title.object().position().y, c.want.y, 1e-3f);
        EXPECT_NEAR(title.object().euler_angles().x, 0, 0.01f) << "turned back after the wait";
        EXPECT_EQ(title.object().local_scale(), Vec3(1, 1, 0)) << "the punch settles on (1, 1, 0)";
        eng->destroy(title.object());
    }
    EXPECT_EQ(eng.log().count("hahah"), 3);
}

TEST_F(Transitions, the_lid_sends_its_message_once_it_has_swung_and_not_without_a_name) {
    GameObject& box = eng->create_object("box");
    Receiver& receiver = box.add_component<Receiver>();
    make<DhakanEffect>("lid", {}, [&](DhakanEffect& d) {
        d.rotationAlong = "z", d.angle = 60, d.time = 1, d.delay = 0.5f, d.targetObject = &box,
        d.postActionName = "Opened";
    });
    DhakanEffect& silent = make<DhakanEffect>("lid2", {}, [&](DhakanEffect& d) {
        d.rotationAlong = "z", d.angle = 60, d.time = 1, d.targetObject = &box;
    });
    until_frame(88);
    EXPECT_EQ(receiver.opened, 0);
    until_frame(90);
    EXPECT_EQ(receiver.opened, 1) << "sent after time + delay";
    until_frame(300);
    EXPECT_EQ(receiver.opened, 1);
    EXPECT_NEAR(silent.object().euler_angles().z, 60, 0.01f);
    EXPECT_FALSE(eng.log().contains(LogLevel::Error, "")) << eng.log_text();
}

TEST_F(Transitions, loops_and_swings_keep_to_their_ranges) {
    ButtonEffect& button = make<ButtonEffect>("button");
    punchScaleEffect& punch = make<punchScaleEffect>("badge");
    RotatoryLoop& loop = make<RotatoryLoop>(
        "loop", {}, [](RotatoryLoop& r) { r.angleAxis = "z", r.angle = 30, r.time = 1, r.Delay = 0.5f; });
    float lo = 0, hi = 0, scale_hi = 1;
    for (int i = 0; i < 240; ++i) {
        eng->step_frame();
        const float z = signed_angle(button.object().euler_angles().z);
        lo = std::min(lo, z), hi = std::max(hi, z);
        scale_hi = std::max(scale_hi, punch.object().local_scale().x);
    }
    EXPECT_NEAR(lo, -5, 0.01f);
    EXPECT_NEAR(hi, 5, 0.01f);
    EXPECT_GT(scale_hi, 1.1f) << "the punch swings the scale by up to 0.3";
    EXPECT_TRUE(tween::has_tween(punch.object())) << "ping-pong runs on";
    EXPECT_NEAR(loop.object().euler_angles().z, 30, 0.01f);
    loop.object().set_euler_angles({0, 0, 0});
    loop.StartAgainRotation();
    until_frame(eng->time().frame_count() + 28);
    EXPECT_EQ(loop.object().euler_angles().z, 0) << "waits its delay again";
    until_frame(eng->time().frame_count() + 62);
    EXPECT_NEAR(loop.object().euler_angles().z, 30, 0.01f);
}

}  // namespace
