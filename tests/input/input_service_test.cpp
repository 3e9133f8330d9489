// The input service inside the frame: sampling in step 2, the script's handlers.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "input/input.h"
#include "support/test_engine.h"

namespace engine {
namespace {

// Counts, per frame, how often each hook saw the fly key go down.
struct KeyWatcher : Component {
    // Each frame appends one entry to each of the three lists, so index f is frame f and the lists
    // stay equally long.
    std::vector<int> steps_seen, frames_seen, ups_seen;
    int steps_this_frame = 0;
    // Runs as often as the frame has physics steps, possibly not at all. The count builds up here
    // until on_frame(), which comes after the frame's steps, stores it and sets it back to zero;
    // without that reset a sighting would leak into the next frame's entry.
    void on_physics_step() override {
        if (engine().service<Input>().key_down(KeyCode::Z)) ++steps_this_frame;
    }
    void on_frame() override {
        auto& input = engine().service<Input>();
        steps_seen.push_back(steps_this_frame);
        frames_seen.push_back(input.key_down("Z") ? 1 : 0);
        ups_seen.push_back(input.key_up(KeyCode::Z) ? 1 : 0);
        steps_this_frame = 0;
    }
};

// Receiver for the script's call lines. An operation is reached by the name that describe()
// registers, so a call to a name not listed there finds no receiver even when the object exists.
struct Levels : Component {
    std::vector<int> loaded;
    bool flown = false;
    void LoadLevels(int n) { loaded.push_back(n); }
    void FlyBtn() { flown = true; }
    static void describe(Describe<Levels>& d) {
        d.op("LoadLevels", &Levels::LoadLevels).op("FlyBtn", &Levels::FlyBtn);
    }
};

// A parse failure is reported but does not stop the test. The name given here is the one the log
// messages quote, as in "run.txt:3", so the expected texts below depend on it.
InputScript script(const char* text) {
    InputScript s = parse_input_script(text, "run.txt");
    EXPECT_TRUE(s.ok()) << s.error;
    return s;
}

TEST(InputService, AScriptedTapIsSeenByEveryPhysicsStepAndTheFrameHookOfItsFrameOnly) {
    EngineConfig config;
    config.fixed_step = 0.005;  // three or four physics steps in every 1/60 s frame
    iwtest::TestEngine eng(config);
    eng->service<Input>().play_script(script("0.5 key tap Z\n"));
    auto& watcher = eng->create_object("hero").add_component<KeyWatcher>();
    // Frames 0 to 32: the tap at 0.5 s falls in frame 30 (0.5 * 60), its release shows in frame
    // 31, and frame 32 proves that neither edge lingers.
    eng->run_frames(33);

    ASSERT_EQ(watcher.frames_seen.size(), 33u);
    for (size_t f = 0; f < 33; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_EQ(watcher.frames_seen[f], f == 30 ? 1 : 0) << "0.5 s is frame 30 at 60 frames a second";
        EXPECT_EQ(watcher.ups_seen[f], f == 31 ? 1 : 0);
        // 1/60 s holds 3.33 steps of 0.005 s, so the leftover time decides between three and four
        // steps. The check is therefore a lower bound: each step of the frame has to see the
        // press, not just the first.
        if (f == 30)
            EXPECT_GE(watcher.steps_seen[f], 3);
        else
            EXPECT_EQ(watcher.steps_seen[f], 0);
    }
}

// With 0.05 s steps at 60 frames a second, frames 0, 1, 3, 4, 6, ... run no step, frames 2, 5, ... one.
TEST(InputService, EdgesOfAFrameWithoutAStepReachTheStepsOfTheNextFrameWithOne) {
    // One tap per case, with the sightings expected from physics steps. The frame hook's answer
    // depends on press_frame alone and is built at the end of the loop.
    struct Case {
        const char* name;
        int press_frame;
        bool held_time;          // the game is held (time scale 0) from the press frame on
        std::vector<int> steps;  // physics-step sightings of the press, frames 0..8
        std::vector<int> ups;    // ... of the release
    };
    const Case cases[] = {
        // Frame 3 has no step: frame 5 takes both edges (the tap went down in 3 and up in 4).
        {"tap in a stepless frame", 3, false, {0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
        // Frame 2 has a step: the press there, the release carried from 3 to 5.
        {"tap in a frame with a step", 2, false, {0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
        // A held game steps nothing and carries nothing on.
        {"tap while the game is held", 3, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineConfig config;
        config.fixed_step = 0.05;
        iwtest::TestEngine eng(config);
        auto& watcher = eng->create_object("hero").add_component<KeyWatcher>();
        std::vector<int> ups;
        int ups_this_frame = 0;
        // Counts releases in physics steps, which KeyWatcher does only for frames. The pointer has
        // no initial value, so it must be set right after add_component(), before a frame can run
        // a step.
        struct UpWatcher : Component {
            int* count;
            void on_physics_step() override { *count += engine().service<Input>().key_up(KeyCode::Z); }
        };
        eng->create_object("ups").add_component<UpWatcher>().count = &ups_this_frame;
        for (int f = 0; f < 9; ++f) {
            if (f == c.press_frame) {
                // Both events are queued ahead of step_frame(), so the press takes effect in this
                // frame and the release in the one after.
                eng->service<Input>().state().press_key(KeyCode::Z);
                eng->service<Input>().state().release_key(KeyCode::Z);
            }
            if (c.held_time && f == c.press_frame) eng->time().set_time_scale(0);
            if (c.held_time && f == 7) eng->time().set_time_scale(1);
            eng->step_frame();
            // Read and cleared after each whole frame, so entry f holds only what the steps of
            // frame f saw.
            ups.push_back(ups_this_frame);
            ups_this_frame = 0;
        }
        EXPECT_EQ(watcher.steps_seen, c.steps);
        EXPECT_EQ(ups, c.ups);
        // Frame code sees each edge once, in its own frame.
        std::vector<int> frames(9, 0);
        // The frame hook sees the press in its own frame in all three cases, whether or not a step
        // ran and even while time is held.
        frames[static_cast<size_t>(c.press_frame)] = 1;
        EXPECT_EQ(watcher.frames_seen, frames);
    }
}

TEST(InputService, ScriptCallsReachTheNamedObjectAndQuitEndsTheRun) {
    iwtest::TestEngine eng;
    auto& levels = eng->create_object("Levels").add_component<Levels>();
    eng->service<Input>().play_script(
        script("0 call Levels LoadLevels 5\n"
               "0 call Levels FlyBtn\n"
               "0.1 call Nobody FlyBtn\n"
               "0.1 call Levels Missing\n"
               "0.2 quit\n"));
    // Runs well past the last script line at 0.2 s. The two failing calls at 0.1 s are logged, and
    // the script still goes on to the quit line.
    eng->run_seconds(1);
    // The word "5" from the script arrives as the integer that LoadLevels() takes.
    EXPECT_EQ(levels.loaded, std::vector<int>{5});
    EXPECT_TRUE(levels.flown);
    EXPECT_TRUE(eng->app().quit_requested());
    // Here the object itself is not found, and the error names the script line, the third one. In
    // the next check the object exists but has no such operation, which gives a different message.
    EXPECT_TRUE(
        eng.log().contains(LogLevel::Error, "run.txt:3: call FlyBtn: no active object named \"Nobody\""))
        << eng.log_text();
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "message \"Missing\" to \"Levels\" has no receiver"))
        << eng.log_text();
}

TEST(InputService, ClickHandlersCanBeSetLaterAndAFailingOneEndsOnlyItsLine) {
    iwtest::TestEngine eng;
    auto& input = eng->service<Input>();
    input.play_script(script("0 click Btn_Play\n0.1 click Btn_Broken\n0.1 click Btn_Next\n0.1 key down Q\n"));
    // One frame runs only the line at time 0, while on_click is still empty. That click is logged
    // and dropped: it is not replayed once a handler is set, which is why Btn_Play is missing from
    // the list below.
    eng->step_frame();
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "run.txt:1: click \"Btn_Play\": nothing handles clicks"))
        << eng.log_text();

    std::vector<std::string> clicked;
    input.on_click = [&](const std::string& name) {
        // The exception must not leave the frame: the script logs it with the place of its line
        // and goes on with the other lines due at 0.1 s, Btn_Next and the key press.
        if (name == "Btn_Broken") throw std::runtime_error("the button has no canvas");
        // script_place() names the line being run, so inside the handler it reads "run.txt:3" for
        // Btn_Next. After the run it is empty again.
        clicked.push_back(name + " " + input.script_place());
    };
    eng->run_seconds(0.2);
    EXPECT_EQ(clicked, std::vector<std::string>{"Btn_Next run.txt:3"});
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "run.txt:2: click: the button has no canvas"))
        << eng.log_text();
    EXPECT_TRUE(input.key(KeyCode::Q));
    EXPECT_EQ(input.script_place(), "");
}

// The kind follows from the spelling alone. Words are case-sensitive, so "True" is a string, an
// exponent makes a number a float even when its value is whole, and "nan" stays a word.
TEST(InputService, ScriptArgumentsReadAsBoolIntegerNumberOrWord) {
    struct Case {
        const char* text;
        Value::Kind kind;
    };
    const Case cases[] = {{"true", Value::Kind::Bool},      {"false", Value::Kind::Bool},
                          {"5", Value::Kind::Int},          {"-3", Value::Kind::Int},
                          {"+2", Value::Kind::Int},         {"0.5", Value::Kind::Float},
                          {"1e3", Value::Kind::Float},      {"True", Value::Kind::String},
                          {"Level_2", Value::Kind::String}, {"nan", Value::Kind::String}};
    for (const Case& c : cases) EXPECT_EQ(script_argument_value(c.text).kind, c.kind) << c.text;
    EXPECT_EQ(script_argument_value("+2").i, 2);
    EXPECT_EQ(script_argument_value("Level_2").s, "Level_2");
}

TEST(KeyCode, SceneDataNamesAKeyFieldByItsMemberName) {
    KeyCode key = KeyCode::F;
    EXPECT_TRUE(FieldTraits<KeyCode>::set(key, Value::of("Delete")));
    EXPECT_EQ(key, KeyCode::Delete);
    // Names must match a member exactly. set() reports the failure through its result and writes
    // the field only on success, so the earlier Delete survives.
    EXPECT_FALSE(FieldTraits<KeyCode>::set(key, Value::of("Del")));
    EXPECT_EQ(key, KeyCode::Delete) << "a bad name leaves the field as it was";
    EXPECT_EQ(FieldTraits<KeyCode>::type().name, "KeyCode");
}

}  // namespace
}  // namespace engine
