// Tweens on scene objects: timing, loops, speed, delay, stop, completions and argument checking.
#include "tween/tween.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "support/test_engine.h"
#include "tween/tweens.h"

using namespace engine;
namespace tw = engine::tween;

namespace {

// Counts the completion messages it receives.
class Receiver : public Component {
public:
    int done = 0;
    std::vector<float> numbers;
    // Runs after done has been raised, so the handler sees a count that includes the completion it
    // is handling.
    std::function<void(Receiver&)> on_done;
    void Done() {
        ++done;
        if (on_done) on_done(*this);
    }
    void Took(float f) { numbers.push_back(f); }
    // The tests pass these registered names as onComplete strings.
    static void describe(Describe<Receiver>& d) { d.op("Done", &Receiver::Done).op("Took", &Receiver::Took); }
};

class Tweening : public ::testing::Test {
protected:
    GameObject& make(const std::string& name, Vec3 at = {}) {
        GameObject& o = eng->create_object(name);
        o.set_position(at);
        return o;
    }
    // Counts the tweens of the whole engine, not of one object.
    int tweens() { return eng->service<tw::Tweens>().count(); }
    int warnings() {
        int n = 0;
        // Only the Warning level counts here; a test that cares about other levels looks at the
        // log itself.
        for (auto& l : eng.log().captured()) n += l.level == LogLevel::Warning;
        return n;
    }

    iwtest::TestEngine eng;  // 60 frames a second
};

TEST_F(Tweening, a_move_to_x_takes_its_time_eases_and_leaves_the_other_axes) {
    GameObject& o = make("o", {1, 2, 3});
    ASSERT_TRUE(tw::move_to(o, {{"x", 5.0f}, {"time", 1.0f}, {"easeType", "linear"}}));
    // Half of the 60 frames: 1 + (5 - 1) * 0.5 = 3.
    eng->run_frames(30);
    EXPECT_NEAR(o.position().x, 3.0f, 1e-4f);
    EXPECT_EQ(o.position().y, 2.0f);
    EXPECT_EQ(o.position().z, 3.0f);
    eng->run_frames(29);
    EXPECT_TRUE(tw::has_tween(o)) << "59 frames are not a second";
    eng->run_frames(1);
    EXPECT_FALSE(tw::has_tween(o)) << "60 frames of 1/60 s end a 1 s tween despite rounding";
    EXPECT_EQ(o.position(), Vec3(5, 2, 3));
    EXPECT_EQ(warnings(), 0) << eng.log_text();
}

TEST_F(Tweening, each_operation_reaches_its_target_exactly) {
    GameObject& a = make("a", {1, 1, 0});
    GameObject& b = make("b", {1, 1, 0});
    GameObject& c = make("c");
    GameObject& d = make("d");
    GameObject& marker = make("p1", {4, -2, 7});
    // A Vec2 amount leaves z alone: (1, 1, 0) goes to (1 + 2, 1 - 1, 0).
    tw::move_by(a, {{"amount", Vec2(2, -1)}, {"time", 0.5f}});
    // An object given as the position stands for the place where it is.
    tw::move_to(b, {{"position", marker}, {"time", 0.3f}, {"easeType", "ease-out-back"}});
    tw::scale_to(c, {{"x", 0.8f}, {"y", 0.8f}, {"time", 0.5f}, {"easeType", "easeOutBack"}});
    tw::rotate_by(d, {{"z", 45.0f}, {"time", 0.2f}});
    // The longest of these tweens takes 0.5 s, which is 30 frames; one more leaves all four
    // finished.
    eng->run_frames(31);
    // Positions and scales are compared exactly, even after an overshooting curve: the last step
    // has to land on the target itself and not on a rounded sum.
    EXPECT_EQ(a.position(), Vec3(3, 0, 0));
    EXPECT_EQ(b.position(), Vec3(4, -2, 7));
    EXPECT_EQ(c.local_scale(), Vec3(0.8f, 0.8f, 1));
    EXPECT_NEAR(d.euler_angles().z, 45.0f, 1e-3f);
    EXPECT_EQ(tweens(), 0);
}

TEST_F(Tweening, ease_out_back_overshoots_on_the_way) {
    GameObject& o = make("o");
    tw::move_to(o, {{"x", 1.0f}, {"time", 1.0f}, {"easeType", "easeOutBack"}});
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        eng->step_frame();
        // The overshoot has to be caught frame by frame, since the final position gives no sign of
        // it.
        highest = std::max(highest, o.position().x);
    }
    EXPECT_GT(highest, 1.05f);
    EXPECT_EQ(o.position().x, 1.0f);
}

TEST_F(Tweening, loop_restarts_and_ping_pong_turns_over_several_periods) {
    GameObject& looped = make("looped");
    GameObject& bounced = make("bounced");
    tw::move_to(looped, {{"x", 6.0f}, {"time", 1.0f}, {"easeType", "linear"}, {"looptype", "loop"}});
    tw::move_to(bounced, {{"x", 6.0f}, {"time", 1.0f}, {"easeType", "linear"}, {"loopType", "ping-pong"}});
    struct Sample {
        int frames;  // total frames run
        float looped, bounced;
    };
    // One period is 60 frames. At 60 the loop is back at 0 while the ping-pong stands at 6; at 90
    // the loop is half way out and the ping-pong half way back, so both read 3. At 165 both are
    // three quarters through an outward leg: 6 * 0.75 = 4.5.
    const Sample samples[] = {{30, 3, 3},  {60, 0, 6},  {90, 3, 3},
                              {120, 0, 0}, {150, 3, 3}, {165, 4.5f, 4.5f}};
    int run = 0;
    for (const Sample& s : samples) {
        // The table holds totals, so only the difference from the previous sample is run.
        eng->run_frames(s.frames - run);
        run = s.frames;
        EXPECT_NEAR(looped.position().x, s.looped, 1e-3f) << "after " << s.frames << " frames";
        EXPECT_NEAR(bounced.position().x, s.bounced, 1e-3f) << "after " << s.frames << " frames";
    }
    EXPECT_TRUE(tw::has_tween(looped));
    EXPECT_TRUE(tw::has_tween(bounced));
}

TEST_F(Tweening, speed_turns_the_distance_into_the_time) {
    GameObject& pipe = make("anesthesiaPipe");
    pipe.set_euler_angles({0, 0, 90});
    tw::rotate_to(pipe, {{"z", 0.0f}, {"speed", 60}, {"easeType", "linear"}});  // 90 degrees at 60 per second
    // 45 frames are 0.75 s, which at 60 degrees a second is 45 of the 90 degrees. The whole turn
    // takes 1.5 s, or 90 frames.
    eng->run_frames(45);
    EXPECT_NEAR(pipe.euler_angles().z, 45.0f, 1e-2f);
    eng->run_frames(45);
    EXPECT_FALSE(tw::has_tween(pipe));
    // Compared around the circle, so an angle that reads just under 360 would still count as 0.
    EXPECT_NEAR(delta_angle(0, pipe.euler_angles().z), 0.0f, 1e-3f);
}

TEST_F(Tweening, rotations_go_numerically_so_a_big_angle_spins_and_a_swing_comes_back_the_short_way) {
    GameObject& ball = make("football");
    ball.rotate({0, 0, 5});
    tw::rotate_to(ball,
                  {{"z", -15000.0f}, {"speed", 750}, {"easeType", "linear"}});  // 15005 degrees: 20.007 s
    // 1200 frames at 12.5 degrees each cover 15000 degrees, and the last 5 need one frame more.
    // Reduced to the shortest arc, -15000 would be 120 and the way from 5 only 115 degrees, over
    // in about 0.15 s, so the tween would be long gone by now.
    eng->run_seconds(20.0);
    EXPECT_TRUE(tw::has_tween(ball));
    eng->run_frames(1);
    EXPECT_FALSE(tw::has_tween(ball));

    GameObject& lid = make("lid");
    tw::rotate_to(lid, {{"z", -30.0f}, {"time", 0.5f}});
    eng->run_frames(30);
    // The start has to be taken as -30. Taken as 330, the way back would be 330 degrees at 60 per
    // second, and after 15 frames the lid would stand at 315, 45 degrees off instead of 15.
    tw::rotate_to(lid, {{"z", 0.0f}, {"speed", 60}, {"easeType", "linear"}});  // 30 degrees back: 0.5 s
    eng->run_frames(15);
    EXPECT_NEAR(delta_angle(0, lid.euler_angles().z), -15.0f, 1e-2f);
}

TEST_F(Tweening, a_delay_waits_on_scaled_time_and_the_start_is_taken_when_it_ends) {
    GameObject& bowl = make("bowl", {1, 0, 0});
    tw::move_to(bowl, {{"x", -5.0f}, {"time", 1.5f}, {"delay", 1.5f}, {"easeType", "linear"}});
    // The delay is 90 frames, so after 60 of them nothing may have moved.
    eng->run_frames(60);
    EXPECT_EQ(bowl.position().x, 1.0f);
    bowl.set_position({4, 0, 0});  // moved by someone else during the delay
    eng->time().set_time_scale(0);
    // If these frames counted, they would use up the 30 that the delay has left and the move would
    // be under way too early.
    eng->run_frames(100);  // a pause holds the delay
    eng->time().set_time_scale(1);
    // 30 frames finish the delay and 45 are half of the 1.5 s move. From the new start that gives
    // 4 - 4.5 = -0.5; a start taken at the call would give 1 - 3 = -2.
    eng->run_frames(30 + 45);
    EXPECT_NEAR(bowl.position().x, 4 + (-5 - 4) * 0.5f, 1e-3f);
    eng->run_frames(45);
    EXPECT_EQ(bowl.position().x, -5.0f);
    EXPECT_FALSE(tw::has_tween(bowl));
}

TEST_F(Tweening, stop_ends_every_tween_of_the_object_where_it_stands_without_completion) {
    GameObject& o = make("o");
    GameObject& other = make("other");
    auto& r = o.add_component<Receiver>();
    tw::move_to(o, {{"x", 10.0f}, {"time", 1.0f}, {"onComplete", "Done"}});
    tw::scale_to(o, {{"y", 3.0f}, {"time", 1.0f}, {"onComplete", "Done"}});
    tw::move_to(other, {{"x", 10.0f}, {"time", 1.0f}});
    eng->run_frames(10);
    ASSERT_TRUE(tw::is_running(o));
    // Read before the stop, so the exact comparison below also shows that stop itself neither
    // jumps to the target nor goes back to the start.
    Vec3 at = o.position();
    tw::stop(o);
    EXPECT_FALSE(tw::has_tween(o));
    // Enough frames for both stopped tweens to have reached their ends and reported, had they gone
    // on.
    eng->run_frames(60);
    EXPECT_EQ(o.position(), at);
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(other.position().x, 10.0f) << "other objects' tweens run on";
}

TEST_F(Tweening, a_destroyed_object_ends_its_tweens_silently_even_during_the_delay) {
    GameObject& a = make("a");
    GameObject& b = make("b");
    GameObject& listener = make("listener");
    auto& r = listener.add_component<Receiver>();
    // The listener outlives both animated objects, so a completion sent in spite of their
    // destruction would be counted. Ten frames from now this tween is still waiting in its delay,
    // while the shake on b is already running.
    tw::move_to(a, {{"x", 1.0f}, {"delay", 1.0f}, {"onComplete", "Done"}, {"onCompleteTarget", listener}});
    tw::shake_position(b,
                       {{"x", 1.0f}, {"time", 1.0f}, {"onComplete", "Done"}, {"onCompleteTarget", listener}});
    eng->run_frames(10);
    eng->destroy(a);
    eng->destroy(b);
    eng->run_frames(120);
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(tweens(), 0);
    // No line of any level is allowed, so losing an animated object is treated as normal and not
    // as a fault.
    EXPECT_TRUE(eng.log().captured().empty()) << eng.log_text();
}

TEST_F(Tweening, on_complete_fires_once_at_the_end_and_at_every_period_of_a_loop) {
    GameObject& once = make("once");
    GameObject& looped = make("looped");
    GameObject& bounced = make("bounced");
    auto& r_once = once.add_component<Receiver>();
    auto& r_loop = looped.add_component<Receiver>();
    auto& r_bounce = bounced.add_component<Receiver>();
    tw::move_to(once, {{"x", 1.0f}, {"time", 0.5f}, {"onComplete", "Done"}});
    tw::move_to(looped, {{"x", 1.0f}, {"time", 0.5f}, {"loopType", "loop"}, {"onComplete", "Done"}});
    tw::move_to(bounced, {{"x", 1.0f}, {"time", 0.5f}, {"loopType", "pingPong"}, {"onComplete", "Done"}});
    // 0.5 s is 30 frames, so one frame before the end nothing may have been reported.
    eng->run_frames(29);
    EXPECT_EQ(r_once.done, 0);
    eng->run_frames(1);
    EXPECT_EQ(r_once.done, 1);
    // 150 frames in all are five periods of 30. Each leg of the ping-pong counts as a period of
    // its own, which makes five completions there too, not one for every there and back.
    eng->run_frames(120);
    EXPECT_EQ(r_once.done, 1);
    EXPECT_EQ(r_loop.done, 5);
    EXPECT_EQ(r_bounce.done, 5);
}

TEST_F(Tweening, on_complete_goes_to_its_target_with_its_argument_and_may_chain_the_next_leg) {
    GameObject& insect = make("insect");
    GameObject& hub = make("hub");
    auto& r = hub.add_component<Receiver>();
    // The argument selects a call of Took(float) with 2.5, made on hub and not on the insect that
    // moves.
    tw::move_to(insect, {{"x", 1.0f},
                         {"time", 0.1f},
                         {"onComplete", "Took"},
                         {"onCompleteTarget", hub},
                         {"oncompleteparams", 2.5f}});
    auto& own = insect.add_component<Receiver>();
    // The first completion starts a leg to y = 1, the second one to y = 2, and the third starts
    // nothing, so the chain ends at 2. The new tween is added from inside the completion of the
    // old one.
    own.on_done = [](Receiver& self) {  // a handler starting a new leg, as a wander does
        if (self.done < 3)
            tw::move_to(self.object(), {{"y", float(self.done)}, {"time", 0.1f}, {"onComplete", "Done"}});
    };
    // The insect is already at y = 0, yet this leg must still run its time and complete, as the
    // chain begins with its completion.
    tw::move_to(insect, {{"y", 0.0f}, {"time", 0.1f}, {"onComplete", "Done"}});
    eng->run_frames(60);
    EXPECT_EQ(r.numbers, std::vector<float>{2.5f});
    EXPECT_EQ(own.done, 3);
    EXPECT_EQ(insect.position().y, 2.0f);
    EXPECT_FALSE(tw::has_tween(insect));
}

TEST_F(Tweening, a_missing_receiver_is_not_an_error_but_a_vanished_target_is_named) {
    GameObject& o = make("o");
    GameObject& gone = make("gone");
    tw::move_to(o, {{"x", 1.0f}, {"time", 0.1f}, {"onComplete", "NobodyHasThis"}});
    tw::move_to(o, {{"y", 1.0f}, {"time", 0.1f}, {"onComplete", "Done"}, {"onCompleteTarget", gone}});
    // The target goes away while the tween is under way, so the loss shows only when the
    // completion is due.
    eng->destroy(gone);
    eng->run_frames(10);
    EXPECT_EQ(eng.log().count("NobodyHasThis"), 0) << eng.log_text();
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "onCompleteTarget")) << eng.log_text();
    // Neither the missing receiver nor the lost target spoils the motion: both axes reach their
    // ends.
    EXPECT_EQ(o.position(), Vec3(1, 1, 0));
}

TEST_F(Tweening, keys_match_in_any_case_and_bad_ones_warn_once_each_while_the_rest_runs) {
    GameObject& o = make("Title");
    ASSERT_TRUE(tw::move_to(o, {{"X", 2.0f},
                                {"TIME", 0.5f},
                                {"EaseType", "LINEAR"},
                                {"colour", 1},
                                {"delay", "soon"},
                                {"loopType", "sideways"},
                                {"amount", Vec3(1, 1, 1)}}));
    // One warning for each of these: a key nobody knows, a delay that is no number, a loop type
    // that does not exist, and a key that move_to does not take. The odd spellings of x, time and
    // easeType give none.
    EXPECT_EQ(warnings(), 4) << eng.log_text();
    for (const char* key : {"\"colour\"", "\"delay\"", "\"loopType\"", "\"amount\""})
        EXPECT_TRUE(eng.log().contains(LogLevel::Warning, key)) << key << "\n" << eng.log_text();
    EXPECT_TRUE(eng.log().contains("\"Title\"")) << eng.log_text();
    eng->run_frames(15);
    EXPECT_NEAR(o.position().x, 1.0f, 1e-4f) << "linear, no delay, half of 0.5 s";
    eng->run_frames(15);
    // The tween ends on its target after 30 frames, so the rejected delay and loop type had no
    // effect on it.
    EXPECT_EQ(o.position().x, 2.0f);
}

TEST_F(Tweening, a_call_with_nothing_to_animate_or_bad_numbers_is_refused_with_a_warning) {
    GameObject& o = make("o");
    EXPECT_FALSE(tw::move_to(o, {{"time", 1.0f}}));
    // The bad number is dropped with one warning, which leaves no axis to animate, so the refusal
    // adds a second.
    EXPECT_FALSE(tw::punch_scale(o, {{"x", std::nanf("")}}));
    EXPECT_FALSE(tw::scale_to(o, {{"position", Vec3(1, 1, 1)}}));
    EXPECT_EQ(tweens(), 0);
    // By call: the first gives one warning, the second two and the third two.
    EXPECT_EQ(warnings(), 5) << eng.log_text();  // three refusals, a bad number, a key scale_to does not take
}

TEST_F(Tweening, tweens_of_one_object_run_side_by_side_on_their_own_axes) {
    GameObject& o = make("o");
    // Both moves write the same position. Each may set only its own axis, or the x tween would
    // overwrite what the y tween has just done.
    tw::move_to(o, {{"x", 2.0f}, {"time", 1.0f}, {"easeType", "linear"}});
    tw::move_to(o, {{"y", 4.0f}, {"time", 0.5f}, {"easeType", "linear"}});
    tw::scale_to(o, {{"z", 3.0f}, {"time", 0.5f}});
    EXPECT_EQ(tw::has_tween(o), true);
    EXPECT_EQ(eng->service<tw::Tweens>().count(o), 3);
    // 30 frames are half of the x move, 2 * 0.5 = 1, and the whole of the other two.
    eng->run_frames(30);
    EXPECT_NEAR(o.position().x, 1.0f, 1e-4f);
    EXPECT_EQ(o.position().y, 4.0f);
    EXPECT_EQ(o.local_scale(), Vec3(1, 1, 3));
}

TEST_F(Tweening, a_cleared_running_flag_holds_the_record_until_resumed) {
    GameObject& tool = make("tool");
    EXPECT_THROW(tw::require_tween(tool), MissingReference);
    // A distance of 0.02 at a speed of 0.1 makes legs of 0.2 s, or 12 frames. Three frames are a
    // quarter of a leg, so the scale is held at about 0.995.
    tw::scale_to(tool, {{"x", 0.98f}, {"loopType", "pingPong"}, {"speed", 0.1f}, {"easeType", "linear"}});
    eng->run_frames(3);
    ASSERT_TRUE(tw::is_running(tool));
    tw::pause(tool);
    EXPECT_TRUE(tw::has_tween(tool));
    EXPECT_FALSE(tw::is_running(tool));
    float held = tool.local_scale().x;
    // Two and a half legs. If the pause did not hold, the scale would now be near 0.985, so the
    // comparison cannot pass by chance at the same phase.
    eng->run_frames(30);
    EXPECT_EQ(tool.local_scale().x, held);
    // Pausing touches the tweens the object has at that moment; it does not bar it from new ones.
    tw::move_to(tool, {{"y", 1.0f}, {"time", 0.1f}});  // a later tween runs
    eng->run_frames(6);
    EXPECT_EQ(tool.position().y, 1.0f);
    tw::resume(tool);
    eng->run_frames(1);
    EXPECT_NE(tool.local_scale().x, held);
    EXPECT_NO_THROW(tw::require_tween(tool));
}

TEST_F(Tweening, punch_scale_swings_around_the_start_and_settles_on_it) {
    GameObject& slot = make("slot");
    // z starts at 0, unlike the default scale of 1, to show that an axis left out of the call
    // keeps its value and is not set to 1.
    slot.set_local_scale({1, 1, 0});
    tw::punch_scale(slot, {{"x", 0.2f}, {"y", 0.2f}, {"time", 1.0f}});
    float lo = 1, hi = 1;
    for (int i = 0; i < 60; ++i) {
        eng->step_frame();
        lo = std::min(lo, slot.local_scale().x);
        hi = std::max(hi, slot.local_scale().x);
        EXPECT_EQ(slot.local_scale().z, 0.0f);
    }
    // The punch curve rises above 0.8 and falls below -0.3. With an amount of 0.2 that is more
    // than 1.16 and less than 0.94, which leaves these limits a little room.
    EXPECT_GT(hi, 1.15f);
    EXPECT_LT(lo, 0.95f);
    EXPECT_EQ(slot.local_scale(), Vec3(1, 1, 0));
}

TEST_F(Tweening, shake_stays_within_its_amplitude_on_its_axes_and_puts_the_object_back) {
    GameObject& o = make("o", {2, 3, 4});
    tw::shake_position(o, {{"x", 0.5f}, {"time", 1.0f}});
    // Without this flag a shake that does nothing would pass every range check below.
    bool moved = false;
    for (int i = 0; i < 60; ++i) {
        eng->step_frame();
        Vec3 p = o.position();
        EXPECT_LE(std::abs(p.x - 2), 0.5f);
        EXPECT_EQ(p.y, 3.0f);
        EXPECT_EQ(p.z, 4.0f);
        // A tenth of the amplitude is enough to count as real motion and is far above rounding.
        moved = moved || std::abs(p.x - 2) > 0.05f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(o.position(), Vec3(2, 3, 4));
}

TEST_F(Tweening, local_moves_work_in_the_parent_space) {
    GameObject& parent = make("parent", {10, 0, 0});
    GameObject& child = eng->create_object("child", &parent);
    GameObject& marker = make("marker", {12, 1, 0});
    // Local x = 1 below a parent at x = 10 is 11 in the world.
    tw::move_to(child, {{"x", 1.0f}, {"time", 0.1f}, {"isLocal", true}});
    eng->run_frames(6);
    EXPECT_EQ(child.position(), Vec3(11, 0, 0));
    // The marker's world position is turned into the parent's space: (12, 1, 0) less (10, 0, 0) is
    // (2, 1, 0). Taken as a local position unchanged, it would put the child at x = 22.
    tw::move_to(child, {{"position", marker}, {"time", 0.1f}, {"islocal", true}});
    eng->run_frames(6);
    EXPECT_EQ(child.local_position(), Vec3(2, 1, 0));
    EXPECT_EQ(child.position(), Vec3(12, 1, 0));
}

}  // namespace
