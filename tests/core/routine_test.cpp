/*
 * Checks on which frame, and in which order, coroutines started on a component resume after their
 * waits, and what ends them early. The host component notes each event together with the frame
 * number, so one vector comparison covers both timing and order. Frames advance only when a test
 * steps the engine, at 60 a second, which makes the numbers exact: half a second is 30 frames. The
 * last test covers calls made by name after a delay, which follow the same clock and are dropped
 * with their object.
 */
#include <gtest/gtest.h>

#include "core/engine.h"
#include "support/test_engine.h"

using namespace engine;

namespace {

// A set of small coroutines, one for each kind of wait. Each starts only when its return value is
// passed to start_routine or awaited by another routine.
struct Host : Component {
    std::vector<std::string> events;
    int64_t frame() { return time().frame_count(); }
    // Writes entries such as "end@180", with the frame number taken at the moment of the call.
    void mark(const std::string& what) { events.push_back(what + "@" + std::to_string(frame())); }

    Routine seconds(double s) {
        mark("begin");
        co_await wait_seconds(s);
        mark("end");
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) co_await next_frame();
        mark("frames");
    }
    Routine eof() {
        co_await end_of_frame();
        mark("eof");
    }
    Routine physics() {
        co_await next_physics_step();
        mark("physics");
    }
    Routine child() {
        co_await wait_seconds(0.5);
        mark("child");
    }
    // Awaits the coroutine directly, without start_routine, whereas waits_for takes the handle of
    // a routine already started.
    Routine parent_awaits_child() {
        co_await child();
        mark("parent");
    }
    Routine waits_for(RoutineHandle other) {
        co_await other;
        mark("after-other");
    }
    Routine throws() {
        co_await next_frame();
        throw std::runtime_error("boom");
    }
};

struct Routines : ::testing::Test {
    iwtest::TestEngine eng;
    Host& host = eng->create_object("host").add_component<Host>();
};

TEST_F(Routines, wait_seconds_resumes_on_the_frame_the_time_is_reached) {
    eng->step_frame();  // frame 0 at time 0
    host.start_routine(host.seconds(3.0));
    eng->run_frames(200);
    // The frame count already reads 1 when the routine starts, but the wait runs from time 0, so
    // 3.0 s at 60 frames a second ends on frame 180 and not 181.
    EXPECT_EQ(host.events, (std::vector<std::string>{"begin@1", "end@180"}));
}

TEST_F(Routines, a_paused_game_holds_scaled_waits) {
    host.start_routine(host.seconds(0.5));
    eng->time().set_time_scale(0);
    eng->run_frames(100);
    EXPECT_EQ(host.events.size(), 1u);
    eng->time().set_time_scale(1);
    // Half a second is 30 frames of running time, and one more gives some room. The 100 frames at
    // scale 0 must have added nothing.
    eng->run_frames(31);
    EXPECT_EQ(host.events.size(), 2u);
}

// All three start before frame 0. The end-of-frame wait finishes within that same frame, while two
// next_frame waits carry the third routine to frame 2.
TEST_F(Routines, frame_end_of_frame_and_physics_waits) {
    host.start_routine(host.frames(2));
    host.start_routine(host.eof());
    host.start_routine(host.physics());
    eng->run_frames(3);
    // 60 fps with 0.02 s steps: frame 0 has no step, frame 1 has the first.
    EXPECT_EQ(host.events, (std::vector<std::string>{"eof@0", "physics@1", "frames@2"}));
}

TEST_F(Routines, waiting_for_another_routine_and_awaiting_a_child) {
    auto first = host.start_routine(host.seconds(0.25));
    host.start_routine(host.waits_for(first));
    host.start_routine(host.parent_awaits_child());
    eng->run_frames(40);
    // 0.25 s is 15 frames and the child's 0.5 s is 30. Both kinds of waiter go on in the very
    // frame in which the routine they wait for ends, not one frame later.
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"begin@0", "end@15", "after-other@15", "child@30", "parent@30"}));
}

TEST_F(Routines, stop_when_the_object_is_destroyed_or_deactivated) {
    auto h1 = host.start_routine(host.seconds(0.1));
    eng->step_frame();
    host.object().set_active(false);
    host.object().set_active(true);  // reactivation does not bring it back
    // Checked before another frame runs: deactivating stops the routine at once.
    EXPECT_FALSE(h1.running());
    eng->run_frames(20);
    EXPECT_EQ(host.events, (std::vector<std::string>{"begin@0"}));

    // The reactivated host can start new routines. Only the stopped one is lost.
    auto h2 = host.start_routine(host.seconds(0.1));
    eng->destroy(host.object());
    EXPECT_FALSE(h2.running());
    // From here the test asks only the engine, since host refers to a destroyed object.
    eng->run_frames(20);
    EXPECT_EQ(eng->routine_count(), 0u);
}

TEST_F(Routines, routines_due_in_one_frame_resume_in_the_order_they_started_waiting) {
    struct Waits : Component {
        std::vector<std::string> order;
        Routine on_clock(std::string name) {
            co_await wait_seconds(1.0);
            order.push_back(name);
        }
        // Waits again on every frame, yet must keep its place between the two clock waits. The
        // small tolerance allows for a clock summed from sixtieths that falls just short of 1.0.
        Routine polling(std::string name) {
            while (time().time() < 1.0 - 1e-6) co_await next_frame();
            order.push_back(name);
        }
        Routine spawner() {
            co_await wait_seconds(0.5);
            start_routine(on_clock("spawned"));  // waits from now on, after those already waiting
        }
    };
    auto& w = eng->create_object("w").add_component<Waits>();
    eng->step_frame();
    w.start_routine(w.on_clock("first"));
    w.start_routine(w.spawner());
    w.start_routine(w.polling("polled"));
    w.start_routine(w.on_clock("last"));
    eng->run_frames(100);
    // The first three are due at 1.0 s, frame 60. The spawned one is due at 0.5 + 1.0 = 1.5 s,
    // frame 90, which the 100 frames still cover.
    EXPECT_EQ(w.order, (std::vector<std::string>{"first", "polled", "last", "spawned"}));
}

TEST_F(Routines, an_exception_ends_that_routine_only) {
    host.start_routine(host.throws());
    host.start_routine(host.frames(3));
    eng->run_frames(5);
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "\"host\" Host.routine: boom")) << eng.log_text();
    EXPECT_EQ(host.events, (std::vector<std::string>{"frames@3"}));
}

TEST(TimedCalls, call_by_name_after_scaled_delay_and_dropped_on_destroy) {
    struct Bell : Component {
        int rings = 0;
        void Ring() { ++rings; }
        static void describe(Describe<Bell>& d) { d.op("Ring", &Bell::Ring); }
    };
    iwtest::TestEngine eng;
    auto& bell = eng->create_object("bell").add_component<Bell>();
    bell.invoke("Ring", 1.0f);
    // Runs frames 0 to 59, so the clock has not reached 1.0 s. The single step after it is frame
    // 60, when the call is due.
    eng->run_frames(60);
    EXPECT_EQ(bell.rings, 0);
    eng->step_frame();
    EXPECT_EQ(bell.rings, 1);
    bell.invoke("Ring", 0.5f);
    // An unknown name is reported when invoke is called, not when the delay has passed.
    bell.invoke("Nope", 0.5f);
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "has no operation \"Nope\""));
    eng->destroy(bell.object());
    eng->run_frames(60);  // no crash, no call on freed memory
}

}  // namespace
