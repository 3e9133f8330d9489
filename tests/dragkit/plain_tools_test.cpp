// The shared grab-and-follow mechanic through the real pointer path, and the three plain tools.
#include "dragkit/plain_tools.h"

#include <fstream>

#include "animation/particle_system.h"
#include "audio/audio_source.h"
#include "effects/ambient_motion.h"
#include "effects/ui_transitions.h"
#include "kit_fixture.h"
#include "sprite2d/sprite_animator.h"
#include "tween/tween.h"

using namespace engine;
using namespace game;
using kit_test::KitTest;

namespace {

// Drives the drag tools through simulated pointer input and checks position, sort order, cursor,
// notifications and the timed effects that follow a drop. A test builds the scene objects its tool
// needs, then the tool itself, whose setup runs before its hooks. The press, move and release
// helpers step one frame each, so those frames count towards the timings: a release followed by
// frames(17) makes 18 frames, or 0.3 s at 60 frames a second.
class PlainTools : public KitTest {
protected:
    // The objects a Drag needs: the click sound and the sparkles.
    void drag_scene() {
        with<AudioSource>("button_click").clip.path = "";
        with<ParticleSystem>("Stars");
    }
    // The lambdas write to the fixture's own list, which is destroyed before the engine in the
    // base class, so a tool must not raise these notifications while the engine is torn down.
    void listen(DragTool& t) {
        t.ActionDownEvent.add([this] { events.push_back("down"); });
        t.ActionMoveEvent.add([this] { events.push_back("move"); });
        t.ActionUpEvent.add([this] { events.push_back("up"); });
    }
    std::vector<std::string> events;
};

TEST_F(PlainTools, a_grabbed_tool_keeps_its_offset_and_goes_back_to_its_start_with_z_0) {
    drag_scene();
    Drag& d = tool<Drag>("thermometer", {1, 1, 0.5f});
    listen(d);
    Sprite& sprite = d.require_component<Sprite>();
    // The offset is tool minus pointer, (1, 1) - (1.25, 0.9) = (-0.25, 0.1). Added to the later
    // pointer position (3.25, -1.1), it puts the tool at (3, -1).
    press({1.25f, 0.9f});  // off centre: the tool must not jump under the pointer
    EXPECT_FALSE(input().cursor_visible());
    EXPECT_EQ(sprite.sortOrder, 20);
    EXPECT_EQ(eng->find("Stars")->position(), Vec3(1, 1, 0.5f)) << "the sparkles jump to the tool";
    EXPECT_TRUE(eng->find("Stars")->get_component<ParticleSystem>()->is_playing());
    move({3.25f, -1.1f});
    EXPECT_NEAR(d.object().position().x, 3, 1e-4f);
    EXPECT_NEAR(d.object().position().y, -1, 1e-4f);
    EXPECT_NEAR(d.object().position().z, 0.5f, 1e-4f) << "the offset's z keeps the tool's z";
    frames(3);  // held still: still a drag step every frame
    release();
    EXPECT_TRUE(input().cursor_visible());
    EXPECT_EQ(d.object().position(), Vec3(1, 1, 0)) << "back at its start as a 2D position";
    EXPECT_EQ(sprite.sortOrder, 10);
    // One move comes from the move frame and three from the held frames; the press and release
    // frames add none.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "move", "move", "move", "move", "up"}));
    EXPECT_EQ(errors(), 0) << eng.log_text();
}

TEST_F(PlainTools, a_missing_scene_object_ends_the_press_before_the_grab_and_its_notification) {
    // The click sound is present so that the missing sparkles are what ends the press.
    with<AudioSource>("button_click");  // no "Stars"
    Drag& d = tool<Drag>("thermometer", {0, 0, 0});
    listen(d);
    press({0, 0});
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "\"Stars\"")) << eng.log_text();
    EXPECT_TRUE(input().cursor_visible()) << "the grab was not reached";
    EXPECT_TRUE(events.empty());
}

TEST_F(PlainTools, a_dropped_shape_toy_restarts_its_wander_and_hops) {
    // The two clips hold the same frames in opposite order, so the sprite left showing tells which
    // clip was stopped at its start: "hand2" means ShapeHand2.
    std::ofstream(root_ / "assets" / "sprites" / "kit_anim.json") << R"({ "clips": [
        { "name": "ShapeHand", "frames": ["hand1", "hand2"], "fps": 4 },
        { "name": "ShapeHand2", "frames": ["hand2", "hand1"], "fps": 4 } ] })";
    with<ParticleSystem>("ShapePar");
    Drag2& toy = tool<Drag2>("toy", {2, 0, 0}, [](Drag2& t) {
        // The order of creation matters: the face becomes child 0 of the toy and the hand child 1,
        // the child whose animator is checked at the end.
        GameObject& face = t.engine().create_object("face", &t.object());
        for (int i = 0; i < 4; ++i) t.engine().create_object("dot" + std::to_string(i), &face);
        GameObject& hand = t.engine().create_object("hand", &t.object());
        sprite_on(hand, "hand1");
        hand.add_component<SpriteAnimator>().library.path = "sprites/kit_anim.json";
        auto& wander = t.object().add_component<RandomMovement>();
        // With equal limits the wander can only aim at (2, 0), where the toy already stands, so
        // its tween runs without carrying the toy away from the press.
        wander.minWidth = wander.maxWidth = 2, wander.minHeight = wander.maxHeight = 0;
        t.object().add_component<RotatoryLoop>();
        t.object().set_tag("Cin");
    });
    toy.require_component<Sprite>().sortOrder = 7;
    frames(1);
    press({2, 0});
    EXPECT_FALSE(eng->find("face")->child(1)->active_self());
    EXPECT_EQ(eng->find("ShapePar")->parent(), &toy.object()) << "the sparkles go with the toy";
    EXPECT_FALSE(tween::has_tween(toy.object())) << "the running wander stops";
    // Changed while held, so the 7 expected after the drop can only come from a value saved
    // earlier.
    toy.require_component<Sprite>().sortOrder = 3;
    move({0, -1});
    release();
    EXPECT_EQ(toy.require_component<Sprite>().sortOrder, 7) << "the saved sort order comes back";
    auto* hand = eng->find("hand")->get_component<SpriteAnimator>();
    EXPECT_EQ(hand->current_clip(), "ShapeHand2");
    // The restarted wander moves y too, but the hop started later and wins while it runs.
    frames(17);
    // The release frame and these 17 make 18 frames, 0.3 s, which takes y from the drop at -1 to
    // the top of the hop.
    EXPECT_NEAR(toy.object().position().y, -0.5f, 1e-4f) << "hops up by 0.5 in 0.3 s";
    frames(18);
    EXPECT_NEAR(toy.object().position().y, -1, 1e-4f) << "and back down";
    frames(1);
    EXPECT_FALSE(hand->is_playing()) << "stopped at its first frame";
    EXPECT_EQ(eng->find("hand")->get_component<Sprite>()->spriteName, "hand2");
    // This brings the count since the drop to 1 + 17 + 18 + 1 + 60 = 97 frames, just past the 96
    // that make 1.6 s.
    frames(60);
    EXPECT_EQ(hand->current_clip(), "ShapeHand") << "1.6 s after the drop";
    EXPECT_TRUE(hand->is_playing());
    EXPECT_NEAR(toy.object().euler_angles().z, 350, 0.01f) << "a \"Cin\" toy turns to -10 degrees";
    EXPECT_EQ(tween::has_tween(toy.object()), true) << "and wanders again";
    frames(5 * 60);
    EXPECT_FALSE(hand->is_playing()) << "child 1's animator stops 5 s later";
    EXPECT_EQ(errors(), 0) << eng.log_text();
}

TEST_F(PlainTools, the_pipe_swings_back_to_its_angle_and_other_tools_stay) {
    Drag2d& pipe = tool<Drag2d>("anesthesiaPipe", {0, 0, 0}, [](Drag2d& t) {
        t.object().add_component<Body2D>();
        // Set before the hooks run, so 30 degrees is the angle the pipe starts with and must
        // return to.
        t.object().set_euler_angles({0, 0, 30});
    });
    Drag2d& lens = tool<Drag2d>("lens", {3, 0, 0});
    press({0, 0});
    EXPECT_TRUE(pipe.require_component<Body2D>().freezeRotation);
    pipe.object().set_euler_angles({0, 0, 120});  // knocked round while held
    release();
    EXPECT_FALSE(pipe.require_component<Body2D>().freezeRotation);
    // With the release frame this is 45 frames or 0.75 s, so the pipe has turned 45 of its 90
    // degrees: 120 - 45 = 75.
    frames(44);
    EXPECT_NEAR(pipe.object().euler_angles().z, 75, 0.6f) << "60 degrees a second, linearly";
    frames(46);
    EXPECT_NEAR(pipe.object().euler_angles().z, 30, 0.01f) << "back after 1.5 s";
    lens.object().set_euler_angles({0, 0, 45});
    press({3, 0});
    move({4, 1});
    release();
    // At the pipe's rate a turn from 45 to 0 degrees would take 45 frames, so 60 are enough to
    // show that the lens does not turn.
    frames(60);
    EXPECT_EQ(lens.object().position(), Vec3(4, 1, 0)) << "stays where it is dropped";
    EXPECT_NEAR(lens.object().euler_angles().z, 45, 0.01f);
}

TEST_F(PlainTools, on_act_sets_an_indicator_tagged_1_pointing_once) {
    Drag2d& pipe = tool<Drag2d>("lens", {0, 0, 0});
    GameObject& hint = eng->create_object("indC2");
    hint.set_tag("1");
    auto& pointing = hint.add_component<moveIndication>();
    pointing.set_enabled(false);
    pipe.onAct();
    // The wait is 1.5 s, or 90 frames, and the change shows in the frame after it.
    frames(90);
    EXPECT_EQ(hint.tag(), "1");
    frames(1);
    EXPECT_EQ(hint.tag(), "100");
    EXPECT_TRUE(pointing.enabled());
    EXPECT_EQ(eng.log().count("ayaayayaay"), 1);
    // The tag is now "100", so this call finds no match; 120 frames are well past the 91 that the
    // first call needed.
    pipe.onAct();
    frames(120);
    EXPECT_EQ(eng.log().count("ayaayayaay"), 1) << "only an indicator tagged \"1\"";
}

}  // namespace
