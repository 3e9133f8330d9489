// The animator in the frame: transitions, normalised time, state info, blends, controller
// replacement, damping, root motion, IK passes, events and the warnings for names it lacks.
#include "animation/animator.h"

#include <gtest/gtest.h>

#include <functional>

#include "animation/animation.h"
#include "animation/register.h"
#include "animation/test_assets.h"
#include "core/engine.h"
#include "support/test_engine.h"

namespace engine {
namespace {

// The controller most tests run. Its order matters: tests address layers by index (0 base, 1
// FootIK, 2 Overlay, 3 Aim), and the dump test reads parameters by position. Only layers 1 and 3
// ask for an IK pass. The lengths set the expected numbers, because normalised time is seconds
// played divided by length: one second of the half-second Jump gives 2. Changing a length, a
// duration or an exit time shifts the results of several tests.
constexpr const char* kHero = R"({
  "parameters": [
    { "name": "AxisY", "type": "float" },
    { "name": "MouseX", "type": "float" },
    { "name": "Grounded", "type": "bool", "default": true },
    { "name": "Jump", "type": "bool" },
    { "name": "RandomM", "type": "int", "default": 3 },
    { "name": "Hit", "type": "trigger" }
  ],
  "layers": [
    { "name": "Base Layer", "default": "Idle",
      "states": [
        { "name": "Idle", "tag": "MoveTree", "length": 1, "loop": true },
        { "name": "TreeW", "machine": "WalkTree", "tag": "MoveTree", "length": 1, "loop": true,
          "rootMotion": { "byParameter": [ { "parameter": "AxisY", "velocity": [0, 0, 2] },
                                           { "parameter": "MouseX", "turn": 90 } ] },
          "events": [ { "time": 0.5, "function": "FootStep", "argument": 7 } ] },
        { "name": "Jump", "tag": "Jump", "length": 0.5 },
        { "name": "Land", "tag": "Land", "length": 0.5 },
        { "name": "Flinch", "length": 0.25 }
      ],
      "transitions": [
        { "from": "*", "to": "Flinch", "conditions": [ { "parameter": "Hit" } ] },
        { "from": "Flinch", "to": "Idle", "exitTime": 1 },
        { "from": "Idle", "to": "TreeW", "conditions": [ { "parameter": "AxisY", "op": "greater", "value": 0.1 } ],
          "duration": 0.25 },
        { "from": "Idle", "to": "Jump", "conditions": [ { "parameter": "Jump" } ] },
        { "from": "Jump", "to": "Land", "exitTime": 1, "conditions": [ { "parameter": "Grounded" } ] },
        { "from": "Land", "to": "Idle", "exitTime": 0.8, "duration": 0.1 }
      ] },
    { "name": "FootIK", "ik": true, "states": [ { "name": "Feet", "length": 1, "loop": true } ] },
    { "name": "Overlay", "states": [ { "name": "Still", "length": 1 } ] },
    { "name": "Aim", "ik": true, "weight": 0.5, "states": [ { "name": "Aim", "length": 1, "loop": true } ] }
  ]
})";

// Shares AxisY with the hero controller but gives it another default, 0.25 instead of 0, and has a
// single layer. The replacement test can then tell which controller a value came from.
constexpr const char* kOther = R"({
  "parameters": [ { "name": "AxisY", "type": "float", "default": 0.25 }, { "name": "Swim", "type": "bool" } ],
  "layers": [ { "name": "Water", "states": [ { "name": "Float", "tag": "Swim", "length": 2, "loop": true } ] } ]
})";

// Writes both controllers into a temporary asset folder and runs an engine on it. Tests create
// animators with make(), change parameters, step frames and read the state back. Parameter and
// play calls act on the animator directly, while transitions, root motion, IK and events need a
// frame.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        assets.write("animators/hero.json", kHero);
        assets.write("animators/other.json", kOther);
    }
    // Each call adds another object named "Hero", so a test may hold several animators at once.
    // The controller is assigned after the component is added, and a path to a missing or faulty
    // file still returns an animator, only without a controller.
    Animator& make(const char* controller = "animators/hero.json") {
        auto& o = eng->create_object("Hero");
        auto& a = o.add_component<Animator>();
        a.set_controller({controller});
        return a;
    }
    // Frames at 60 per second; the animator advances 1/60 s in each.
    void seconds(double s) { eng->run_seconds(s); }

    // Must stay declared before eng. Members are built in declaration order, and the engine's
    // initialiser below reads this folder's configuration.
    iwtest::AssetRoot assets;
    iwtest::TestEngine eng{assets.config()};
};

TEST_F(AnimatorTest, transitions_follow_conditions_and_exit_times) {
    Animator& a = make();
    eng->step_frame();
    EXPECT_EQ(a.current_state_info().full_name, "Base Layer.Idle");

    a.set_bool("Jump", true);
    a.set_bool("Grounded", false);
    eng->step_frame();
    EXPECT_EQ(a.current_state_info().full_name, "Base Layer.Jump") << "a condition alone, no blend: at once";

    a.set_bool("Jump", false);
    // Jump is half a second long, so one second brings it to 2.0, well past its exit time of 1.
    // The exit time and the condition must both hold, and Grounded is still false.
    seconds(1.0);
    EXPECT_TRUE(a.current_state_info().is_name("Jump"))
        << "past its exit time, the jump still waits for Grounded";
    EXPECT_NEAR(a.current_state_info().normalized_time, 2.0f, 1e-3f) << "a non-looping state keeps counting";

    // The exit time was passed long ago, so the condition alone was missing and the next frame
    // makes the switch.
    a.set_bool("Grounded", true);
    eng->step_frame();
    EXPECT_TRUE(a.current_state_info().is_name("Land"));

    seconds(0.35);  // 0.7 of Land's 0.5 s
    EXPECT_FALSE(a.is_in_transition());
    // Land has now played 0.45 s, which is 0.9 of its length. The blend began near 0.4 s and would
    // end near 0.5 s, so this moment falls inside it.
    seconds(0.1);  // past its exit time 0.8, into the 0.1 s blend
    EXPECT_TRUE(a.is_in_transition());
    EXPECT_TRUE(a.next_state_info().is_name("Idle"));
}

TEST_F(AnimatorTest, a_trigger_fires_one_any_state_transition_and_is_used_up) {
    Animator& a = make();
    eng->step_frame();
    a.set_trigger("Hit");
    eng->step_frame();
    EXPECT_TRUE(a.current_state_info().is_name("Flinch"));
    // A trigger can be read as a bool, which is true while it is waiting. The transition has used
    // it, so it reads false.
    EXPECT_FALSE(a.get_bool("Hit"));
    seconds(0.1);
    a.set_trigger("Hit");
    eng->step_frame();
    EXPECT_TRUE(a.current_state_info().is_name("Flinch"));
    // Six frames and then one more make 7/60 s, and Flinch lasts 0.25 s, which gives 7/15. A
    // restart would have put the time back to zero.
    EXPECT_NEAR(a.current_state_info().normalized_time, 7.0f / 15, 1e-3f)
        << "an any-state transition does not restart its own target";
    // The second trigger was never used, because Flinch does not restart itself. Left set, it
    // would send the animator back to Flinch as soon as it reached Idle.
    a.reset_trigger("Hit");
    seconds(0.25);
    EXPECT_TRUE(a.current_state_info().is_name("Idle"));
}

TEST_F(AnimatorTest, each_condition_operator_decides_the_transition) {
    // One row per operator and outcome. The condition is a JSON fragment pasted into the document
    // below, and the function gives P its value. The float rows at exactly 0.5 must not fire, so
    // "greater" and "less" are both strict. The last row leaves the trigger unset.
    struct Case {
        const char* type;
        const char* condition;
        std::function<void(Animator&)> set;
        bool fires;
    } cases[] = {
        {"float", R"("op": "greater", "value": 0.5)", [](Animator& a) { a.set_float("P", 0.6f); }, true},
        {"float", R"("op": "greater", "value": 0.5)", [](Animator& a) { a.set_float("P", 0.5f); }, false},
        {"float", R"("op": "less", "value": 0.5)", [](Animator& a) { a.set_float("P", 0.4f); }, true},
        {"float", R"("op": "less", "value": 0.5)", [](Animator& a) { a.set_float("P", 0.5f); }, false},
        {"int", R"("op": "equals", "value": 2)", [](Animator& a) { a.set_integer("P", 2); }, true},
        {"int", R"("op": "equals", "value": 2)", [](Animator& a) { a.set_integer("P", 3); }, false},
        {"int", R"("op": "notEquals", "value": 2)", [](Animator& a) { a.set_integer("P", 3); }, true},
        {"int", R"("op": "notEquals", "value": 2)", [](Animator& a) { a.set_integer("P", 2); }, false},
        {"bool", R"("op": "true")", [](Animator& a) { a.set_bool("P", true); }, true},
        {"bool", R"("op": "true")", [](Animator& a) { a.set_bool("P", false); }, false},
        {"bool", R"("op": "false")", [](Animator& a) { a.set_bool("P", false); }, true},
        {"bool", R"("op": "false")", [](Animator& a) { a.set_bool("P", true); }, false},
        {"trigger", R"("op": "true")", [](Animator& a) { a.set_trigger("P"); }, true},
        {"trigger", R"("op": "true")", [](Animator&) {}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each row gets a file name of its own, so its animator reads that row's document and not
        // one written for an earlier row.
        std::string file = "animators/c" + std::to_string(n++) + ".json";
        SCOPED_TRACE(file + ": " + c.type + " " + c.condition);
        assets.write(
            file,
            std::string(R"({ "parameters": [ { "name": "P", "type": ")") + c.type +
                R"(" } ], "layers": [ { "name": "L", "states": [ { "name": "A", "length": 1 }, { "name": "B", "length": 1 } ],
                 "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "P", )" +
                c.condition + " } ] } ] } ] }");
        Animator& a = make(file.c_str());
        // The value is set before the first frame. With no exit time and no blend, that one frame
        // is enough to finish the switch if the condition holds.
        c.set(a);
        eng->step_frame();
        EXPECT_EQ(a.current_state_info().is_name("B"), c.fires);
        EXPECT_FALSE(eng.log().contains("")) << eng.log_text();
    }
}

TEST_F(AnimatorTest, normalised_time_counts_plays_and_scales_with_speed_but_not_at_time_scale_zero) {
    Animator& a = make();
    seconds(1.5);
    EXPECT_NEAR(a.current_state_info().normalized_time, 1.5f, 1e-3f)
        << "looping Idle is half-way through its second play";
    // At double speed, half a second adds one full play to the one-second Idle: 1.5 becomes 2.5.
    a.speed = 2;
    seconds(0.5);
    EXPECT_NEAR(a.current_state_info().normalized_time, 2.5f, 1e-3f);
    eng->time().set_time_scale(0);
    // This meets the condition for leaving Idle for TreeW, so the time scale is the only thing
    // holding the state in place.
    a.set_float("AxisY", 1);
    seconds(0.5);
    EXPECT_NEAR(a.current_state_info().normalized_time, 2.5f, 1e-3f);
    EXPECT_TRUE(a.current_state_info().is_name("Idle"))
        << "nothing advances at time scale 0, transitions included";
}

TEST_F(AnimatorTest, state_info_names_tags_and_play_by_any_name) {
    Animator& a = make();
    struct Case {
        const char* play;
        const char* full_name;
        const char* tag;
    } cases[] = {
        {"TreeW", "WalkTree.TreeW", "MoveTree"},           // a state of a machine, by its name
        {"WalkTree.TreeW", "WalkTree.TreeW", "MoveTree"},  // ... by its full name
        {"Base Layer.Jump", "Base Layer.Jump", "Jump"},    // layer name, dot, state name
        {"Land", "Base Layer.Land", "Land"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        a.play(c.play);
        // Read without stepping a frame, because play() changes the state at once.
        AnimatorStateInfo info = a.current_state_info();
        EXPECT_EQ(info.full_name, c.full_name);
        EXPECT_TRUE(info.is_name(c.full_name));
        // A state answers to its short name as well as to the full name checked above.
        EXPECT_TRUE(info.is_name(info.name));
        EXPECT_TRUE(info.is_tag(c.tag));
        EXPECT_FALSE(info.is_tag("Fall"));
    }
    EXPECT_EQ(a.current_state_info(1).full_name, "FootIK.Feet");
    // "Aim" is also the name of the layer, but it is looked up here as a state, and the search
    // goes through the layers in order until one has it.
    a.play("Aim");
    EXPECT_EQ(a.current_state_info(3).full_name, "Aim.Aim") << "without a layer, the first layer that has it";
}

TEST_F(AnimatorTest, a_blend_is_in_transition_for_its_duration) {
    Animator& a = make();
    eng->step_frame();
    a.set_float("AxisY", 1);
    eng->step_frame();
    ASSERT_TRUE(a.is_in_transition());
    EXPECT_TRUE(a.current_state_info().is_name("Idle"))
        << "the current state stays the source while blending";
    EXPECT_EQ(a.next_state_info().full_name, "WalkTree.TreeW");
    // The previous frame started the blend at zero. These 14 frames bring it to 14/60 s, just
    // short of 0.25 s, and the fifteenth frame below completes it.
    seconds(0.25 - 1.0 / 60);
    EXPECT_TRUE(a.is_in_transition());
    eng->step_frame();
    EXPECT_FALSE(a.is_in_transition());
    EXPECT_EQ(a.current_state_info().full_name, "WalkTree.TreeW");
    // The target starts playing when the blend starts. Fifteen frames of the one-second TreeW make
    // 0.25, and the end of the blend does not reset it.
    EXPECT_NEAR(a.current_state_info().normalized_time, 0.25f, 1e-3f) << "the target played during the blend";
    // With no blend running there is no next state, and the info comes back with empty names.
    EXPECT_TRUE(a.next_state_info().full_name.empty());
}

TEST_F(AnimatorTest, replacing_the_controller_resets_the_state_machine_and_parameters) {
    Animator& a = make();
    // A float, an int, the current state and a layer weight are all moved off their starting
    // values, so a reset of any of them can be seen.
    a.set_float("AxisY", 1);
    a.set_integer("RandomM", 9);
    a.play("Jump");
    a.set_layer_weight(1, 1);

    a.set_controller({"animators/hero.json"});
    EXPECT_TRUE(a.current_state_info().is_name("Jump")) << "assigning the same controller changes nothing";
    EXPECT_FLOAT_EQ(a.get_float("AxisY"), 1);

    a.set_controller({"animators/other.json"});
    EXPECT_EQ(a.layer_count(), 1);
    EXPECT_EQ(a.current_state_info().full_name, "Water.Float");
    EXPECT_FLOAT_EQ(a.get_float("AxisY"), 0.25f) << "the new controller's default";

    // Returning to the first controller starts it afresh. The 1 and the 9 set earlier are not
    // remembered, and AxisY does not keep the 0.25 of the controller in between.
    a.set_controller({"animators/hero.json"});
    EXPECT_FLOAT_EQ(a.get_float("AxisY"), 0);
    EXPECT_EQ(a.get_integer("RandomM"), 3);
    // The file gives layer 1 no weight, so it returns to 0, while layer 3 returns to the 0.5
    // written for it.
    EXPECT_FLOAT_EQ(a.layer_weight(1), 0);
    EXPECT_FLOAT_EQ(a.layer_weight(3), 0.5f);
    EXPECT_TRUE(a.current_state_info().is_name("Idle"));
    EXPECT_FALSE(eng.log().contains(LogLevel::Warning, "")) << eng.log_text();
}

TEST_F(AnimatorTest, damped_floats_settle_on_the_target_without_overshooting) {
    Animator& a = make();
    const float dt = 0.02f;
    float last = 0;
    for (int i = 0; i < 50; ++i) {
        // The time step is passed in, so damping moves on with each call and no frame is needed.
        // Fifty calls of 0.02 s make one second against a damping time of 0.15 s.
        a.set_float("AxisY", 1, 0.15f, dt);
        float now = a.get_float("AxisY");
        // The value may only rise and may not pass the target, which rules out a method that
        // swings around it.
        ASSERT_GE(now, last) << "step " << i;
        ASSERT_LE(now, 1.0f);
        last = now;
    }
    EXPECT_GT(last, 0.99f) << "one second is several damping times";
    // The target now lies almost 2 below the current value, yet a single 0.02 s step may take off
    // less than about a tenth.
    a.set_float("AxisY", -1, 0.15f, dt);
    EXPECT_GT(a.get_float("AxisY"), 0.9f) << "one step moves only part of the way";
    a.set_float("AxisY", -1, 0, dt);
    EXPECT_FLOAT_EQ(a.get_float("AxisY"), -1) << "no damping time: set at once";
}

// Applies the animator's root motion twice over, as the hero scales it by its move speed.
struct DoubleMover : Component {
    int calls = 0;
    // Having this hook on the object takes over its root motion: the animator hands over the
    // frame's movement and no longer applies it itself. At AxisY 1 a frame is worth 2/60 m, so
    // doubling gives 4 m over 60 frames.
    void on_root_motion() override {
        ++calls;
        auto& a = require_component<Animator>();
        object().set_position(object().position() + a.delta_position() * 2);
        object().set_rotation(object().rotation() * a.delta_rotation());
    }
};

TEST_F(AnimatorTest, root_motion_scales_with_its_parameter_and_moves_the_object_or_its_hook) {
    // Speed is AxisY times 2 m/s, so half a unit for one second gives 1 m. The last two rows
    // differ only in the hook: with applyRootMotion off the object stays still, unless a hook is
    // there to move it.
    struct Case {
        float axis_y;
        bool hook;
        bool apply;
        float expected_x;  // the object faces +x; TreeW moves 2 m/s forward per unit of AxisY
    } cases[] = {
        {0.5f, false, true, 1.0f},  {1.0f, false, true, 2.0f},
        {1.0f, true, true, 4.0f},    // the hook applies it, twice over; the animator does not add its own
        {1.0f, false, false, 0.0f},  // applyRootMotion off and nobody takes it
        {1.0f, true, false, 4.0f},   // a hook gets it either way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "AxisY " << c.axis_y << " hook " << c.hook << " apply " << c.apply);
        Animator& a = make();
        GameObject& o = a.object();
        // A quarter turn points the object's forward along +x. The motion is written along z in
        // the controller, so finding it on x shows that it follows the object's facing.
        o.set_euler_angles({0, 90, 0});
        // The pointer stays null in the rows without a hook, and the call count is checked only
        // when there is one.
        DoubleMover* mover = c.hook ? &o.add_component<DoubleMover>() : nullptr;
        a.apply_root_motion = c.apply;
        a.set_float("AxisY", c.axis_y);
        a.play("TreeW");
        seconds(1.0);
        EXPECT_NEAR(o.position().x, c.expected_x, 1e-3f);
        EXPECT_NEAR(o.position().z, 0.0f, 1e-3f);
        if (mover) {
            EXPECT_EQ(mover->calls, 60) << "every frame";
        }
        // Destroys this row's object and steps a frame so that it is gone before the next row
        // creates its own.
        eng->destroy(o);
        eng->step_frame();
    }
}

TEST_F(AnimatorTest, root_motion_turns_with_its_parameter) {
    Animator& a = make();
    a.set_float("MouseX", 1);
    a.play("TreeW");
    seconds(0.5);
    // MouseX at 1 turns the object at 90 degrees per second, so half a second gives 45.
    EXPECT_NEAR(a.object().euler_angles().y, 45.0f, 0.05f);
    // The delta covers one frame and not the whole run: 90 / 60 is 1.5 degrees about the up axis.
    EXPECT_EQ(a.delta_rotation(), Quat::angle_axis(90.0f / 60, Vec3::up()));
}

// Records the IK passes and sets goals the way the hero's foot placement and aim look do.
struct IkRecorder : Component {
    std::vector<int> layers;
    // Called once for each layer that has an IK pass, so with the hero controller the other branch
    // is layer 3. The body is lowered relative to the value just read, which would sink further
    // each frame if the previous result were kept.
    void on_ik(int layer) override {
        layers.push_back(layer);
        auto& a = require_component<Animator>();
        if (layer == 1) {
            a.set_ik_position(AvatarIKGoal::LeftFoot, {0, 0.09f, 1});
            a.set_ik_position_weight(AvatarIKGoal::LeftFoot, 0.75f);
            a.set_body_position(a.body_position() - Vec3(0, 0.1f, 0));
        } else {
            a.set_look_at_position({0, 1, 22});
            a.set_look_at_weight(1, 0.5f, 0.7f, 0, 0.5f);
        }
    }
};

TEST_F(AnimatorTest, ik_hooks_run_per_ik_layer_and_their_goals_read_back) {
    Animator& a = make();
    a.object().set_position({0, 2, 0});
    auto& ik = a.object().add_component<IkRecorder>();
    // Three frames with two IK layers give six calls, layer 1 before layer 3 in each frame.
    eng->run_frames(3);
    EXPECT_EQ(ik.layers, (std::vector<int>{1, 3, 1, 3, 1, 3}))
        << "layers 1 and 3 have an IK pass, whatever their weight";
    EXPECT_EQ(a.ik_position(AvatarIKGoal::LeftFoot), Vec3(0, 0.09f, 1));
    EXPECT_FLOAT_EQ(a.ik_position_weight(AvatarIKGoal::LeftFoot), 0.75f);
    // A goal that no hook has set reads as weight 0.
    EXPECT_FLOAT_EQ(a.ik_position_weight(AvatarIKGoal::RightFoot), 0);
    // The object stands at height 2 and the hook lowers the body by 0.1, which gives 1.9 after
    // three frames as after one.
    EXPECT_EQ(a.body_position(), Vec3(0, 1.9f, 0))
        << "each pass starts from the object, so lowering does not add up";
    EXPECT_EQ(a.look_at_position(), Vec3(0, 1, 22));
    const LookAtWeights& w = a.look_at_weights();
    EXPECT_EQ((std::vector<float>{w.weight, w.body, w.head, w.eyes, w.clamp}),
              (std::vector<float>{1, 0.5f, 0.7f, 0, 0.5f}));

    a.set_enabled(false);
    eng->step_frame();
    // The six entries come from the first three frames, and the frame stepped while disabled adds
    // none.
    EXPECT_EQ(ik.layers.size(), 6u) << "a disabled animator asks for nothing";
}

// Aims from the aim layer (3, weight 0.5 by default) at a target given in the object's frame.
struct Aimer : Component {
    Vec3 local_target;
    LookAtWeights w;
    void on_ik(int layer) override {
        if (layer != 3) return;
        auto& a = require_component<Animator>();
        const GameObject& o = object();
        // Turns the local target by the object's rotation and then adds its position, giving the
        // world position that the look-at expects.
        a.set_look_at_position(o.position() + o.rotation() * local_target);
        a.set_look_at_weight(w.weight, w.body, w.head, w.eyes, w.clamp);
    }
};

TEST_F(AnimatorTest, the_look_at_turns_spine_and_head_by_their_weights_within_the_clamp) {
    // One look-at and the yaw and pitch it must give. Right and up are positive. Both angles are
    // measured from the body, so the head's figure already includes the spine's turn.
    struct Case {
        const char* what;
        Vec3 target;  // from the eyes, in the object's frame
        LookAtWeights w;
        float layer_weight;
        Vec2 spine, head;  // yaw, pitch
    };
    // The order is weight, body, head, eyes, clamp. The spine takes the body share of the angle,
    // and the head adds its own share of what is left. For 45 degrees the spine turns 0.5 x 45 =
    // 22.5, and the head 22.5 + 0.7 x 22.5 = 38.25.
    const LookAtWeights aim{1, 0.5f, 0.7f, 0, 0.5f};
    // The sine and cosine of 45 degrees, so a vector with s on two axes has length 1 and points
    // halfway between them.
    const float s = 0.70710678f;
    // A clamp of 0.5 limits the angle to 90 degrees. The target behind therefore gives -45 for the
    // spine and -45 - 0.7 x 45 = -76.5 for the head, negative because it lies slightly to the
    // left. A clamp of 0 sets no limit here: at 120 degrees the spine takes 60 and the head 60 +
    // 0.7 x 60 = 102. Half the layer weight halves both results.
    const Case cases[] = {
        {"straight ahead", {0, 0, 22}, aim, 1, {0, 0}, {0, 0}},
        {"45 degrees right", {s, 0, s}, aim, 1, {22.5f, 0}, {38.25f, 0}},
        {"45 degrees up", {0, s, s}, aim, 1, {0, 22.5f}, {0, 38.25f}},
        {"behind: held at a quarter turn", {-0.05f, 0, -1}, aim, 1, {-45, 0}, {-76.5f, 0}},
        {"no clamp", {0.8660254f, 0, -0.5f}, {1, 0.5f, 0.7f, 0, 0}, 1, {60, 0}, {102, 0}},
        {"head only", {s, 0, s}, {1, 0, 1, 0, 0.5f}, 1, {0, 0}, {45, 0}},
        {"half the layer", {s, 0, s}, aim, 0.5f, {11.25f, 0}, {19.125f, 0}},
        {"no weight", {s, 0, s}, {0, 0.5f, 0.7f, 0, 0.5f}, 1, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (float facing : {0.0f, 130.0f}) {  // the solve is relative to the body's facing
            Animator& a = make();
            // Standing away from the origin makes an error between world and local coordinates
            // show up in the angles.
            a.object().set_position({3, 0, -2});
            a.object().set_rotation(Quat::euler(0, facing, 0));
            auto& aimer = a.object().add_component<Aimer>();
            // The directions in the table start at the eyes, so the look height is added to
            // measure them from the object's origin. The factor 10 moves the target away without
            // changing its direction.
            aimer.local_target = c.target * 10 + Vec3(0, a.look_height, 0);
            aimer.w = c.w;
            a.set_layer_weight(3, c.layer_weight);
            // The pose reaches its full angles in a single frame, with no easing in from the rest
            // pose.
            eng->step_frame();
            const LookAtPose& p = a.look_at_pose();
            EXPECT_NEAR(p.spine.x, c.spine.x, 0.05f) << c.what << " facing " << facing;
            EXPECT_NEAR(p.spine.y, c.spine.y, 0.05f) << c.what << " facing " << facing;
            EXPECT_NEAR(p.head.x, c.head.x, 0.05f) << c.what << " facing " << facing;
            EXPECT_NEAR(p.head.y, c.head.y, 0.05f) << c.what << " facing " << facing;
            eng->destroy(a.object());
        }
    }
    Animator& a = make();
    eng->step_frame();
    EXPECT_EQ(a.look_at_pose().head.x, 0) << "without a hook setting weights nothing turns";
}

// Sets what the hero's hooks set: a look-at from the aim layer, a left-foot goal and a lowered body
// from the foot layer.
struct Poser : Component {
    Vec3 look_target, foot_goal;
    // The hero controller has IK passes on layers 1 and 3, so the other branch serves the foot
    // layer. Both positions are in world space.
    void on_ik(int layer) override {
        auto& a = require_component<Animator>();
        if (layer == 3) {
            a.set_look_at_position(look_target);
            a.set_look_at_weight(1, 0.5f, 0.7f, 0, 0.5f);
        } else {
            a.set_ik_position(AvatarIKGoal::LeftFoot, foot_goal);
            a.set_ik_position_weight(AvatarIKGoal::LeftFoot, 1);
            a.set_body_position(a.body_position() - Vec3(0, 0.1f, 0));
        }
    }
};

TEST_F(AnimatorTest, the_solved_pose_turns_spine_and_head_bends_the_leg_to_its_goal_and_goes_back_to_rest) {
    Animator& a = make();
    GameObject& o = a.object();
    o.set_rotation(Quat::euler(0, 130, 0));
    // Creates a child object at an offset from its parent. Nothing but the name and the place in
    // the hierarchy ties a bone to the animator, so these names have to match the ones it looks
    // for.
    auto bone = [&](const char* name, GameObject& parent, Vec3 at) -> GameObject& {
        GameObject& b = eng->create_object(name, &parent);
        b.set_local_position(at);
        return b;
    };
    GameObject& hips = bone("root", o, {0, 1, 0});
    GameObject& spine = bone("spine", hips, {0, 0.3f, 0});
    GameObject& head = bone("head", spine, {0, 0.45f, 0});
    // The thigh and the shin are each 0.45 m long, so the stretched leg reaches 0.9 m from the top
    // of the thigh.
    GameObject& thigh = bone("upperLeg_L", hips, {-0.13f, -0.05f, 0});
    GameObject& shin = bone("lowerLeg_L", thigh, {0, -0.45f, 0});
    GameObject& foot = bone("foot_L", shin, {0, -0.45f, 0});
    auto& poser = o.add_component<Poser>();
    const Vec3 eyes = o.position() + Vec3(0, a.look_height, 0);
    poser.look_target = eyes + o.rotation() * Vec3(10, 0, 10);  // 45 degrees right of the facing
    // The lowered hips put the top of the thigh at 1 - 0.1 - 0.05 = 0.85 m. This goal is 0.55 m
    // below that and 0.1 m ahead, a distance of about 0.56 m. It is within the leg's 0.9 m reach,
    // and only a bent knee can place the foot there.
    poser.foot_goal = o.transform_point({-0.13f, 0.3f, 0.1f});  // on a step under the left foot
    eng->step_frame();

    // Yaw of a bone's forward against the body's, degrees toward its right.
    auto yaw = [&](const GameObject& b) { return Vec3::signed_angle(o.forward(), b.forward(), Vec3::up()); };
    const LookAtPose& p = a.look_at_pose();
    EXPECT_NEAR(yaw(spine), p.spine.x, 0.1f);
    EXPECT_NEAR(yaw(head), p.head.x, 0.1f);
    // The head is a child of the spine and turns further on top of it. For this target the spine
    // should be near 22.5 degrees and the head near 38.25.
    EXPECT_GT(yaw(head), yaw(spine));
    EXPECT_NEAR(hips.local_position().y, 0.9f, 1e-4) << "lowered by the body offset";
    EXPECT_LT((foot.position() - poser.foot_goal).length(), 0.01f);
    EXPECT_GT(Quat::angle(shin.local_rotation(), Quat::identity()), 10) << "the knee bends";

    // Removes only the hook and keeps the animator. The next frame sets no goals, so the bones
    // must return to their rest pose and not hold the last solved one.
    eng->destroy(poser);
    eng->step_frame();
    for (GameObject* b : {&hips, &spine, &head, &thigh, &shin})
        EXPECT_NEAR(Quat::angle(b->local_rotation(), Quat::identity()), 0, 1e-3) << b->name();
    EXPECT_NEAR(hips.local_position().y, 1, 1e-5);
}

TEST_F(AnimatorTest, the_dump_shows_the_state_the_parameters_and_the_look_at_and_scene_data_cannot_set_them) {
    // The animation types have to be in the registry before the lookup below can find them.
    register_animation(eng->registry());
    const TypeDesc* type = eng->registry().find("Animator");
    ASSERT_NE(type, nullptr);
    Animator& a = make();
    a.set_bool("Jump", true);
    eng->run_frames(2);
    EXPECT_EQ(type->field("state")->get(a).s, "Base Layer.Jump");
    // The first frame only enters Jump, at time zero. The second plays 1/60 s of a half-second
    // state, about 0.033.
    EXPECT_NEAR(type->field("stateTime")->get(a).f, 1 / 60.0 / 0.5, 1e-4);
    // Each entry is itself a list of a name and a value, in the order the controller declares
    // them. The value keeps the parameter's type, so a reader can tell a float from an int or a
    // bool.
    const Value params = type->field("parameters")->get(a);
    ASSERT_EQ(params.list.size(), 6u);
    EXPECT_EQ(params.list[0].list[0].s, "AxisY");
    EXPECT_EQ(params.list[0].list[1].kind, Value::Kind::Float);
    EXPECT_EQ(params.list[3].list[0].s, "Jump");
    EXPECT_TRUE(params.list[3].list[1].b);
    EXPECT_EQ(params.list[4].list[1].kind, Value::Kind::Int);
    EXPECT_EQ(params.list[4].list[1].i, 3);
    for (const char* shown : {"state", "stateTime", "inTransition", "parameters", "lookAtPosition",
                              "lookAtSpine", "lookAtHead"}) {
        const FieldDesc* f = type->field(shown);
        ASSERT_NE(f, nullptr) << shown;
        EXPECT_TRUE(f->read_only) << shown;
        // Writing back the value just read is refused too, so the refusal depends on the field and
        // not on what is written.
        EXPECT_FALSE(f->set(a, f->get(a))) << shown;
    }
}

// Receives the event of the TreeW state. The describe function registers FootStep under the name
// the controller file uses, which is how the event finds it, and each call stores the event's
// argument.
struct StepListener : Component {
    std::vector<int64_t> steps;
    void FootStep(int side) { steps.push_back(side); }
    static void describe(Describe<StepListener>& d) { d.op("FootStep", &StepListener::FootStep); }
};

TEST_F(AnimatorTest, events_call_the_operation_once_per_play_and_a_missing_receiver_is_an_error) {
    Animator& a = make();
    auto& listener = a.object().add_component<StepListener>();
    a.play("TreeW");
    // The event sits at 0.5 of each play, so it comes at 0.5 s and 1.5 s, and the third at 2.5 s
    // is not reached. The 7 in each entry is the argument written in the controller.
    seconds(2.4);  // 2.4 plays of TreeW: it passes 0.5 twice
    EXPECT_EQ(listener.steps, (std::vector<int64_t>{7, 7}));
    EXPECT_FALSE(eng.log().contains(LogLevel::Error, "")) << eng.log_text();

    // With the listener gone, the next second runs from 2.4 to 3.4 plays and passes 2.5, where the
    // event has nobody to call.
    eng->destroy(listener);
    seconds(1.0);
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "message \"FootStep\" to \"Hero\" has no receiver"))
        << eng.log_text();
}

TEST_F(AnimatorTest, a_name_the_controller_lacks_is_one_warning_per_name_and_never_a_crash) {
    Animator& a = make();
    Animator& bare = make("");  // the hero's toggles may assign a controller that is absent
    // The misuse is repeated for 30 frames to show that a warning is given once for a name and not
    // once per call.
    for (int i = 0; i < 30; ++i) {
        bare.set_bool("Jump", true);
        bare.play("Idle");
        bare.current_state_info();
        a.set_float("Speed", 1, 0.1f, 0.02f);
        // The same unknown name is used through a second setter of another type, and the two still
        // share one warning.
        a.set_bool("Speed", true);
        a.get_bool("AxisY");  // a float read as a bool
        a.play("frntkick");
        a.set_layer_weight(7, 1);
        eng->step_frame();
    }
    EXPECT_EQ(eng.log().count("no parameter \"Speed\""), 1) << eng.log_text();
    EXPECT_EQ(eng.log().count("parameter \"AxisY\" is a float, not a bool"), 1) << eng.log_text();
    EXPECT_EQ(eng.log().count("no state \"frntkick\""), 1) << eng.log_text();
    EXPECT_EQ(eng.log().count("no layer 7"), 1) << eng.log_text();
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning,
                                   "\"Hero\": Animator (animators/hero.json): no parameter \"Speed\""));
    EXPECT_EQ(eng.log().count("\"Hero\": Animator has no controller"), 1) << eng.log_text();
    // The five are the unknown parameter, the wrong type, the unknown state, the unknown layer and
    // the animator without a controller. That last one counts once although three different calls
    // reach it in each frame.
    EXPECT_EQ(eng.log().captured().size(), 5u) << eng.log_text();
    // Setting a parameter the controller lacks stores nothing, so it still reads false after 30
    // attempts to set it true.
    EXPECT_FALSE(a.get_bool("Speed"));
}

TEST_F(AnimatorTest, a_missing_or_malformed_controller_is_one_error_naming_the_file) {
    assets.write("animators/broken.json",
                 R"({ "layers": [ { "name": "L", "states": [ { "name": "S", "length": -1 } ] } ] })");
    Animator& broken = make("animators/broken.json");
    // A second animator on the same faulty file must not produce a second error.
    Animator& twin = make("animators/broken.json");
    Animator& missing = make("animators/nothere.json");
    for (int i = 0; i < 10; ++i) {
        broken.set_float("AxisY", 1);
        missing.play("Idle");
        eng->step_frame();
    }
    EXPECT_EQ(eng.log().count("animators/broken.json: layers[0].states[0].length: expected a number > 0"), 1)
        << eng.log_text();
    EXPECT_EQ(eng.log().count("animators/nothere.json: cannot read"), 1) << eng.log_text();
    // Using an animator whose controller failed to load stays quiet, since the file's own error
    // has already been logged. An animator given an empty path differs, because its first use
    // earns a warning.
    EXPECT_EQ(eng.log().captured().size(), 2u) << "no warnings on top of the errors\n" << eng.log_text();
    EXPECT_FALSE(broken.has_controller());
    EXPECT_FALSE(twin.has_controller());
    // Asking for the state without a controller gives an empty info, so callers can read it
    // without checking first.
    EXPECT_TRUE(broken.current_state_info().full_name.empty());
}

TEST_F(AnimatorTest, an_asset_path_leaving_assets_is_refused) {
    // The path climbs above the asset folder. The refusal is logged as a warning, and the animator
    // is left without a controller.
    Animator& a = make("../../etc/passwd");
    EXPECT_FALSE(a.has_controller());
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning,
                                   "../../etc/passwd: a controller path must name a file inside assets/"));
}

TEST_F(AnimatorTest, scene_data_sets_the_controller_through_the_registry) {
    register_animation(eng->registry());
    const TypeDesc* type = eng->registry().find("Animator");
    ASSERT_NE(type, nullptr);
    eng->begin_batch();  // as the scene loader builds objects: fields first, hooks after
    auto& o = eng->create_object("FromScene");
    Component& c = o.add_component(*type);
    ASSERT_TRUE(type->field("controller")->set(c, Value::of("animators/hero.json")));
    ASSERT_TRUE(type->field("applyRootMotion")->set(c, Value::of(false)));
    // An enum field is set by the name of its value, as text in scene data.
    ASSERT_TRUE(type->field("cullingMode")->set(c, Value::of("CullUpdateTransforms")));
    eng->end_batch();
    // The component was created from the descriptor registered as "Animator", which makes this
    // cast valid.
    auto& a = static_cast<Animator&>(c);
    // Checked before a frame has run: ending the batch is enough to load the controller and enter
    // its default state.
    EXPECT_EQ(a.current_state_info().full_name, "Base Layer.Idle");
    EXPECT_EQ(a.culling_mode, AnimatorCullingMode::CullUpdateTransforms);
    // The field reads back as the path that was written and not as the loaded controller.
    EXPECT_EQ(type->field("controller")->get(c).s, "animators/hero.json");
    eng->step_frame();
    // The component made through the registry joins the animation service like one added in code,
    // and it is counted once.
    EXPECT_EQ(eng->service<Animation>().animator_count(), 1u);
}

}  // namespace
}  // namespace engine
