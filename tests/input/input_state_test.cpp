/*
 * Drives InputState directly, without an engine, calling begin_frame() by hand to mark where each
 * frame starts. Key, button and pointer events are queued and become visible at that call, while
 * axis values and emulated presses show at once. Tests of the shared edge rule run the same steps
 * on a key, a named button and a pointer button, and compare a three-letter summary of held, down
 * and up. The others cover fingers and their claims, refused values, and key names. Where warnings
 * matter, a capturing Log is attached before the bad input is sent, so that repeats can be
 * counted.
 */
#include "input/input_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/log.h"

namespace engine {
namespace {

// The three kinds of pressable control share one edge rule; each case drives one of them.
struct Pressable {
    std::string label;
    // These change the state by queueing an event; the queries below take it const, so asking can
    // be repeated without using an edge up.
    std::function<void(InputState&)> press, release;
    std::function<bool(const InputState&)> held, down, up;
};

// Pointer button 1 is used because button 0 is also pressed by unclaimed fingers, which has its
// own test.
std::vector<Pressable> pressables() {
    return {
        {"key W", [](InputState& s) { s.press_key(KeyCode::W); },
         [](InputState& s) { s.release_key(KeyCode::W); },
         [](const InputState& s) { return s.key(KeyCode::W); },
         [](const InputState& s) { return s.key_down(KeyCode::W); },
         [](const InputState& s) { return s.key_up(KeyCode::W); }},
        {"button Jump", [](InputState& s) { s.press_button("Jump"); },
         [](InputState& s) { s.release_button("Jump"); },
         [](const InputState& s) { return s.button("Jump"); },
         [](const InputState& s) { return s.button_down("Jump"); },
         [](const InputState& s) { return s.button_up("Jump"); }},
        {"pointer button 1", [](InputState& s) { s.press_pointer_button(1); },
         [](InputState& s) { s.release_pointer_button(1); },
         [](const InputState& s) { return s.pointer_button(1); },
         [](const InputState& s) { return s.pointer_button_down(1); },
         [](const InputState& s) { return s.pointer_button_up(1); }},
    };
}

// held / down / up as one string, so a frame's whole answer reads at a glance.
std::string seen(const Pressable& p, const InputState& s) {
    // For example "HD-" is a fresh press, "H--" a held control, "--U" a fresh release, and "HDU" a
    // control that went up and down again within one frame.
    return std::string(p.held(s) ? "H" : "-") + (p.down(s) ? "D" : "-") + (p.up(s) ? "U" : "-");
}

// Walks one press and one release through the queue. Each event leaves the answer unchanged until
// begin_frame(), and the next begin_frame() ends its edge while the held state stays.
TEST(InputState, PressesAppearOnlyAtTheNextFrameAndEdgesLastTheWholeFrame) {
    for (const Pressable& p : pressables()) {
        SCOPED_TRACE(p.label);
        InputState s;
        p.press(s);
        EXPECT_EQ(seen(p, s), "---") << "queued presses wait for begin_frame";
        s.begin_frame();
        // Every physics step of the frame asks again and must get the same answer.
        for (int step = 0; step < 3; ++step) EXPECT_EQ(seen(p, s), "HD-");
        s.begin_frame();
        EXPECT_EQ(seen(p, s), "H--");
        p.release(s);
        EXPECT_EQ(seen(p, s), "H--");
        s.begin_frame();
        EXPECT_EQ(seen(p, s), "--U");
        EXPECT_EQ(seen(p, s), "--U");
        s.begin_frame();
        EXPECT_EQ(seen(p, s), "---");
    }
}

// The release waits one frame behind the press it belongs to. Applied together they would cancel
// out, and a quick tap would never read as held.
TEST(InputState, ATapWithinOneFrameIsSeenDownThenUp) {
    for (const Pressable& p : pressables()) {
        SCOPED_TRACE(p.label);
        InputState s;
        p.press(s);
        p.release(s);
        s.begin_frame();
        EXPECT_EQ(seen(p, s), "HD-");
        s.begin_frame();
        EXPECT_EQ(seen(p, s), "--U");
        s.begin_frame();
        EXPECT_EQ(seen(p, s), "---");
    }
}

TEST(InputState, RepeatedAndOutOfOrderEventsKeepOneConsistentState) {
    struct Case {
        const char* name;
        std::string events;  // per frame, separated by '|': p = press, r = release
        std::vector<std::string> frames;
    };
    // Traced for "pr|pr|": frame 0 takes the press and holds its release back, giving "HD-". Frame
    // 1 takes that release and then the new press, giving "HDU", and holds the second release
    // back, so frame 2 shows "--U". In "prp||r" the press that follows cancels the release held
    // back, so no up edge appears until the last r.
    const Case cases[] = {
        {"a held control pressed again gives no second edge", "p|p|r", {"HD-", "H--", "--U"}},
        {"a release of a control that is up is ignored", "r|p", {"---", "HD-"}},
        {"tap, then pressed again in the same frame: stays down", "prp||r", {"HD-", "H--", "--U"}},
        {"a tap right after a tap goes up and down in one frame", "pr|pr|", {"HD-", "HDU", "--U"}},
        {"release and press again in one frame", "p|rp|", {"HD-", "HDU", "H--"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the key is driven here; the tests above already show that the three kinds follow
        // the same rule.
        const Pressable p = pressables()[0];
        InputState s;
        size_t frame = 0;
        // The added bar closes the last frame: "p|p|r" becomes "p|p|r|" and so runs three frames,
        // one for each expected string.
        std::string events = std::string(c.events) + "|";
        for (char e : events) {
            if (e == 'p') p.press(s);
            if (e == 'r') p.release(s);
            // Letters only queue events. A bar starts the frame that applies them, and an empty
            // stretch between two bars is a frame without input.
            if (e != '|') continue;
            s.begin_frame();
            // Stops the test before the index below can run past the expected strings.
            ASSERT_LT(frame, c.frames.size());
            EXPECT_EQ(seen(p, s), c.frames[frame]) << "frame " << frame;
            ++frame;
        }
    }
}

// An axis that was never set reads as zero and needs no declaration. A set value stays until it is
// set again: begin_frame() does not bring it back to zero, so whoever drives a stick has to send
// the zero.
TEST(InputState, AxesReadZeroUntilSetAndKeepTheirValueAcrossFrames) {
    InputState s;
    EXPECT_EQ(s.axis("Horizontal"), 0.0f);
    s.set_axis("Mouse X", -0.5f);
    EXPECT_EQ(s.axis("Mouse X"), -0.5f) << "axes are values, not queued edges";
    for (int i = 0; i < 5; ++i) s.begin_frame();
    EXPECT_EQ(s.axis("Mouse X"), -0.5f);
    EXPECT_EQ(s.axis("Mouse Y"), 0.0f);
    s.set_axis("Mouse X", 0.0f);
    EXPECT_EQ(s.axis("Mouse X"), 0.0f);
}

TEST(InputState, NonFiniteValuesAreRefusedWithOneWarning) {
    Log log;
    log.capture();
    InputState s;
    s.set_log(&log);
    s.set_axis("Vertical", 1.0f);
    // NAN and INFINITY on the same axis are two refusals but give one warning, which the count
    // below relies on. The earlier 1.0 stays in place.
    s.set_axis("Vertical", NAN);
    s.set_axis("Vertical", INFINITY);
    s.set_tilt({0.2f, 0, -1});
    s.set_tilt({NAN, 0, 0});
    s.pointer_move({5, 6});
    // One bad coordinate refuses the whole move, so the queued position from the line before is
    // what begin_frame() applies.
    s.pointer_move({NAN, 1});
    s.begin_frame();
    EXPECT_EQ(s.axis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(s.acceleration().x, 0.2f);
    EXPECT_FLOAT_EQ(s.pointer_position().x, 5.0f);
    EXPECT_EQ(log.count("axis \"Vertical\" ignored"), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "tilt ignored"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "pointer move ignored"));
}

TEST(InputState, PointerPositionAndDeltaAreSampledPerFrame) {
    InputState s;
    // A press carries its own position, so the pointer is in place in its first frame without a
    // move before it.
    s.pointer_press(0, {540, 960});
    s.begin_frame();
    EXPECT_FLOAT_EQ(s.pointer_position().x, 540);
    EXPECT_FLOAT_EQ(s.pointer_position().y, 960);
    s.pointer_move({550, 950});
    s.pointer_move({600, 900});  // only where the pointer ended counts
    EXPECT_FLOAT_EQ(s.pointer_position().x, 540) << "moves wait for the next frame";
    s.begin_frame();
    EXPECT_FLOAT_EQ(s.previous_pointer_position().x, 540);
    // Measured between frame positions: 600 - 540 = 60 and 900 - 960 = -60. The stop at 550, 950
    // leaves no trace.
    EXPECT_FLOAT_EQ(s.pointer_delta().x, 60);
    EXPECT_FLOAT_EQ(s.pointer_delta().y, -60);
    EXPECT_TRUE(s.pointer_button(0));
    s.begin_frame();
    EXPECT_FLOAT_EQ(s.pointer_delta().x, 0) << "a pointer at rest has no delta";
}

// A claimed finger belongs to whoever claimed it and no longer drives pointer button 0, though its
// own position and delta go on being tracked. Finger 2 is claimed here and finger 5 is not, so the
// state of button 0 tells them apart.
TEST(InputState, FingersMoveOnTheirOwnAndOnlyUnclaimedOnesPressPointerButton0) {
    InputState s;
    s.pointer_press(2, {100, 100});
    s.begin_frame();
    EXPECT_TRUE(s.pointer_button_down(0)) << "a finger nothing owns is a raw press";
    // A claim takes effect at once and withdraws the down edge already shown in this frame; it
    // does not wait for begin_frame().
    s.claim_pointer(2);
    EXPECT_FALSE(s.pointer_button_down(0)) << "claimed in its own frame, before game code reads it";
    s.pointer_press(5, {300, 300});
    s.pointer_move(2, {110, 90});
    s.begin_frame();
    // This edge comes from finger 5 alone, as finger 2 is still down but claimed.
    EXPECT_TRUE(s.pointer_button_down(0));
    EXPECT_EQ(s.pointer(2).delta, Vec2(10, -10));
    EXPECT_EQ(s.pointer(5).delta, Vec2()) << "a finger that lands has not moved";
    EXPECT_EQ(s.pointer_position(), Vec2(110, 90)) << "the primary pointer is the one held longest";
    // Focus overrides the rule of the longest-held finger, also at once. Passing -1 drops the
    // focus and brings that rule back.
    s.focus_pointer(5);
    EXPECT_EQ(s.pointer_position(), Vec2(300, 300));
    s.focus_pointer(-1);
    s.pointer_release(2, {110, 90});
    s.begin_frame();
    EXPECT_FALSE(s.pointer_button_up(0)) << "the claimed finger's release is its owner's too";
    EXPECT_TRUE(s.pointer_button(0));
    // With finger 2 lifted, finger 5 is the one held longest and becomes the primary pointer
    // without a call to focus_pointer().
    EXPECT_EQ(s.pointer_position(), Vec2(300, 300));
    s.pointer_release(5, {300, 300});
    s.begin_frame();
    EXPECT_TRUE(s.pointer_button_up(0));
    EXPECT_FALSE(s.pointer_button(0));
}

TEST(InputState, OnScreenPressesCountAtOnceAndTheirTapsLastAFrame) {
    InputState s;
    s.begin_frame();
    s.emulate_button("Jump", true);
    EXPECT_TRUE(s.button_down("Jump")) << "no wait for the next frame";
    // The emulated release comes in the same frame as its press, so it is held back until
    // begin_frame(), as with a queued tap. Code that runs later in the frame can still see the
    // press.
    s.emulate_button("Jump", false);
    EXPECT_TRUE(s.button("Jump")) << "a tap shows held in its frame";
    s.begin_frame();
    EXPECT_TRUE(s.button_up("Jump"));
    EXPECT_FALSE(s.button("Jump"));
    s.emulate_key(KeyCode::Q, true);
    // Lets go of emulated presses without naming them, so Q does not stay down although no
    // matching emulate_key(..., false) was sent.
    s.release_emulated();
    s.begin_frame();
    EXPECT_FALSE(s.key(KeyCode::Q));
}

TEST(InputState, PointerButtonsAndPointersOutOfRangeReadUpAndWarnOnce) {
    Log log;
    log.capture();
    InputState s;
    s.set_log(&log);
    // Out-of-range input is dropped with a warning and must not land on another control: the
    // refused finger 10 does not press button 0 either. Sending it twice shows that its warning is
    // given once.
    s.press_pointer_button(3);
    s.pointer_press(10, {0, 0});
    s.pointer_press(10, {0, 0});
    s.begin_frame();
    EXPECT_FALSE(s.pointer_button(3));
    EXPECT_FALSE(s.pointer_button_down(-1));
    EXPECT_FALSE(s.pointer_button(0));
    EXPECT_FALSE(s.pointer(10).held);
    EXPECT_EQ(log.count("pointer button 3 does not exist"), 1);
    EXPECT_EQ(log.count("pointer press: pointer 10 does not exist"), 1);
}

TEST(InputState, KeysByNameAreCaseInsensitiveAndUnknownNamesWarnOnce) {
    Log log;
    log.capture();
    InputState s;
    s.set_log(&log);
    // The overload that takes a name returns whether the name is known, and queues the press only
    // then. Case is ignored, but the name has to be complete: "Shift" matches neither of the sided
    // keys.
    EXPECT_TRUE(s.press_key("leftshift"));
    EXPECT_TRUE(s.press_key("1"));  // the digit keys are written as digits
    EXPECT_FALSE(s.press_key("Shift"));
    s.begin_frame();
    EXPECT_TRUE(s.key(KeyCode::LeftShift));
    EXPECT_TRUE(s.key_down("LEFTSHIFT"));
    EXPECT_TRUE(s.key_down(KeyCode::Alpha1));
    EXPECT_TRUE(s.key_down("Alpha1"));
    EXPECT_FALSE(s.key("Lshift"));
    // The second query uses another method with the same unknown name, which shows that the
    // warning is remembered by name and shared between the queries.
    EXPECT_FALSE(s.key_down("Lshift"));
    EXPECT_EQ(log.count("unknown key name \"Shift\""), 1);
    EXPECT_EQ(log.count("unknown key name \"Lshift\""), 1) << "one warning per name, not per query";
}

TEST(InputState, TheBackKeyIsEscape) {
    InputState s;
    s.press_key(KeyCode::Escape);
    s.release_key(KeyCode::Escape);
    s.begin_frame();
    EXPECT_TRUE(s.back_key_down());
    s.begin_frame();
    EXPECT_FALSE(s.back_key_down());
}

TEST(InputState, NoneIsNeverPressedAndTheCursorStartsVisible) {
    InputState s;
    // Pressing None is accepted without an effect, so a key field left at None never reads as
    // held.
    s.press_key(KeyCode::None);
    s.begin_frame();
    EXPECT_FALSE(s.key(KeyCode::None));
    EXPECT_TRUE(s.cursor_visible());
    s.set_cursor_visible(false);
    EXPECT_FALSE(s.cursor_visible());
}

TEST(KeyCode, NamesRoundTripAndMatchTheSceneDataMembers) {
    // Starts at 1 because None is left out of the name lookup, as the check after the loop shows.
    for (int i = 1; i < kKeyCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(key_from_name(key_name(key)), key) << key_name(key);
    }
    EXPECT_EQ(key_from_name("None"), std::nullopt);
    EXPECT_EQ(key_from_name(""), std::nullopt);
    EXPECT_EQ(key_from_name("0"), KeyCode::Alpha0);
    EXPECT_EQ(key_from_name("escape"), KeyCode::Escape);
    // The null pointer only selects the overload by its type. The list has to hold kKeyCount
    // entries, None included, with each at the index of its value, or the lookups below would read
    // another key.
    const auto& members = iw_enum_members(static_cast<KeyCode*>(nullptr));
    ASSERT_EQ(members.size(), static_cast<size_t>(kKeyCount));
    EXPECT_EQ(members[static_cast<int>(KeyCode::Delete)].first, "Delete");
    EXPECT_EQ(members[static_cast<int>(KeyCode::Delete)].second, static_cast<int>(KeyCode::Delete));
}

}  // namespace
}  // namespace engine
