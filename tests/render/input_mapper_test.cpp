// What a person does at the window, as the input layer sees it (no window needed).
#include "render/input_mapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adnet/ad_simulator.h"
#include "adnet/interstitial_ad.h"
#include "render/ad_overlay.h"
#include "support/test_engine.h"

namespace {

using engine::InputMapper;
using engine::InputState;
using engine::KeyCode;
using engine::Vec2;
using engine::WindowEvent;
using T = WindowEvent::Type;

WindowEvent key(KeyCode k, bool down) {
    WindowEvent e;
    e.type = down ? T::KeyDown : T::KeyUp;
    e.key = k;
    return e;
}
// Positions are in window pixels with y growing downwards; the tests expect the input state to
// hold y flipped, growing upwards.
WindowEvent mouse(T type, int button, Vec2 at, Vec2 motion = {}) {
    WindowEvent e;
    e.type = type;
    e.button = button;
    e.position = at;
    e.motion = motion;
    return e;
}

// Feeds window events through a mapper into an input state that the tests read. The state is
// declared before the mapper because members are built in that order and the mapper is given a
// reference to it. The window height is what turns y over: 20 from the top becomes 720 - 20 = 700.
struct Mapped {
    InputState state;
    InputMapper mapper{state};
    Mapped() { mapper.set_window_height(720); }
    // One frame: the events, then the frame's sampling.
    void frame(const std::vector<WindowEvent>& events) {
        // Events go in one by one in list order, so a press and its release can share a frame. An
        // empty list still runs the two calls below, which is how the tests let a frame pass with
        // no input.
        for (auto& e : events) mapper.handle(e);
        mapper.end_events();
        state.begin_frame();
    }
};

TEST(InputMapper, move_keys_drive_the_axes) {
    struct Case {
        const char* what;
        std::vector<WindowEvent> events;
        float horizontal, vertical;
    };
    // Each axis is a sum of directions, not of keys: D with the right arrow gives 1, not 2, and
    // letting go of D while the arrow is still down keeps the 1. A and D together give 0.
    const std::vector<Case> cases = {
        {"W forward", {key(KeyCode::W, true)}, 0, 1},
        {"arrows as WASD", {key(KeyCode::LeftArrow, true), key(KeyCode::DownArrow, true)}, -1, -1},
        {"opposite keys cancel", {key(KeyCode::A, true), key(KeyCode::D, true)}, 0, 0},
        {"a key and its arrow count once", {key(KeyCode::D, true), key(KeyCode::RightArrow, true)}, 1, 0},
        {"released again", {key(KeyCode::S, true), key(KeyCode::S, false)}, 0, 0},
        {"one of two held",
         {key(KeyCode::D, true), key(KeyCode::RightArrow, true), key(KeyCode::D, false)},
         1,
         0},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so keys left down by one row cannot reach the next.
        Mapped m;
        m.frame(c.events);
        EXPECT_EQ(m.state.axis("Horizontal"), c.horizontal) << c.what;
        EXPECT_EQ(m.state.axis("Vertical"), c.vertical) << c.what;
    }
}

TEST(InputMapper, keys_arrive_as_emulated_keys_and_escape_is_the_back_key) {
    Mapped m;
    m.frame({key(KeyCode::Escape, true), key(KeyCode::Space, true)});
    EXPECT_TRUE(m.state.back_key_down());
    EXPECT_TRUE(m.state.key_down(KeyCode::Space));
    // Space gets no release here, so it must still read as held in this second frame, while Escape
    // reports its release.
    m.frame({key(KeyCode::Escape, false)});
    EXPECT_TRUE(m.state.key_up(KeyCode::Escape));
    EXPECT_TRUE(m.state.key(KeyCode::Space));
}

TEST(InputMapper, untouched_keyboard_leaves_scripted_axes_alone) {
    Mapped m;
    m.state.set_axis("Vertical", 0.5f);
    // Space is a key but not a move key. If the mapper wrote the axes on any key event, it would
    // put 0 over the scripted 0.5.
    m.frame({key(KeyCode::Space, true)});
    EXPECT_EQ(m.state.axis("Vertical"), 0.5f);
}

TEST(InputMapper, right_drag_turns_the_view_for_the_frames_it_moves) {
    Mapped m;
    // The move event carries button 0, so the turn depends on the mapper remembering the earlier
    // press of button 1. The motion of -4 in y is upwards in the window and comes out as +4 on the
    // axis.
    m.frame({mouse(T::MouseDown, 1, {100, 100}), mouse(T::MouseMove, 0, {110, 96}, {10, -4})});
    EXPECT_FLOAT_EQ(m.state.axis("Mouse X"), 10 * InputMapper::kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(m.state.axis("Mouse Y"),
                    4 * InputMapper::kMouseAxisPerPixel);  // up on screen is positive
    // The right button is still down here; only the lack of motion brings the axis back to 0.
    m.frame({});
    EXPECT_EQ(m.state.axis("Mouse X"), 0) << "a still mouse stops the turn";
    // The release stands before the move in the same frame, so the 40 pixels that follow it must
    // not count.
    m.frame({mouse(T::MouseUp, 1, {110, 96}), mouse(T::MouseMove, 0, {150, 96}, {40, 0})});
    EXPECT_EQ(m.state.axis("Mouse X"), 0) << "motion without the right button turns nothing";
}

TEST(InputMapper, wheel_zooms_for_one_frame) {
    Mapped m;
    WindowEvent wheel;
    wheel.type = T::Wheel;
    wheel.wheel = 2;
    m.frame({wheel});
    EXPECT_FLOAT_EQ(m.state.axis("Mouse ScrollWheel"), 2 * InputMapper::kWheelAxisPerNotch);
    m.frame({});
    EXPECT_EQ(m.state.axis("Mouse ScrollWheel"), 0);
}

TEST(InputMapper, the_left_button_is_pointer_zero_and_every_finger_a_pointer_of_its_own) {
    Mapped m;
    m.frame({mouse(T::MouseDown, 0, {200, 20})});
    EXPECT_TRUE(m.state.pointer_button_down(0));
    EXPECT_EQ(m.state.pointer_position(), Vec2(200, 700));
    // The pointer moves and lifts within one frame; the state must show both the release and the
    // last position, 720 - 40 = 680.
    m.frame({mouse(T::MouseMove, 0, {220, 40}, {20, 20}), mouse(T::MouseUp, 0, {220, 40})});
    EXPECT_TRUE(m.state.pointer_button_up(0));
    EXPECT_EQ(m.state.pointer_position(), Vec2(220, 680));
    m.frame({mouse(T::MouseDown, 1, {220, 40})});
    EXPECT_TRUE(m.state.pointer_button_down(1)) << "the right button is pointer button 1";
    EXPECT_FALSE(m.state.pointer(1).held) << "and no finger";
    // Lets go of the right button so that the finger steps below start with nothing held.
    m.frame({mouse(T::MouseUp, 1, {220, 40})});

    WindowEvent finger;
    finger.type = T::FingerDown, finger.finger = 7, finger.position = {300, 360};
    // The copy keeps the FingerDown type; only the id and the place change. The window's finger
    // ids 7 and 8 must become pointers 0 and 1, in order of arrival.
    WindowEvent second = finger;
    second.finger = 8, second.position = {900, 100};
    m.frame({finger, second});
    EXPECT_TRUE(m.state.pointer(0).held);
    EXPECT_EQ(m.state.pointer(0).position, Vec2(300, 360));
    EXPECT_EQ(m.state.pointer(1).position, Vec2(900, 620)) << "the second finger is pointer 1";
    EXPECT_EQ(m.state.pointer_position(), Vec2(300, 360)) << "the primary pointer is the first finger";
    // Only finger 7 lifts, which frees pointer 0 while finger 8 stays on pointer 1 and is not
    // renumbered.
    finger.type = T::FingerUp;
    m.frame({finger});
    EXPECT_TRUE(m.state.pointer(1).held) << "lifting the first finger keeps the second one's press";
    // Finger 9 gets the freed pointer 0 rather than a new pointer 2, and its y becomes 720 - 10 =
    // 710.
    finger.type = T::FingerDown, finger.finger = 9, finger.position = {10, 10};
    m.frame({finger});
    EXPECT_EQ(m.state.pointer(0).position, Vec2(10, 710)) << "a new finger takes the lowest free id";
    second.type = T::FingerUp;
    finger.type = T::FingerUp;
    // Both remaining fingers lift in one frame, finger 8 and then finger 9, so pointer 0 must
    // report a release and no longer be held.
    m.frame({second, finger});
    EXPECT_TRUE(m.state.pointer_button_up(0));
    EXPECT_FALSE(m.state.pointer_button(0));
}

TEST(InputMapper, losing_focus_releases_everything_held) {
    Mapped m;
    m.frame({key(KeyCode::W, true), key(KeyCode::LeftShift, true), mouse(T::MouseDown, 0, {10, 10})});
    WindowEvent lost;
    lost.type = T::FocusLost;
    // No KeyUp or MouseUp is sent, so the focus event alone has to let go of everything. The
    // pointer must show a proper release, not just stop being held.
    m.frame({lost});
    EXPECT_EQ(m.state.axis("Vertical"), 0);
    EXPECT_FALSE(m.state.key(KeyCode::LeftShift));
    EXPECT_TRUE(m.state.pointer_button_up(0));
}

// The adverts take the presses that land on them.
// The recording a window run writes plays back, on a drifting 1/60 s clock, into the same input
// state frame for frame: taps within one frame, a drag, the wheel, look motion and focus loss.
TEST(InputMapper, what_it_does_replays_from_its_recording_frame_for_frame) {
    Mapped live;
    std::string script;
    int64_t frame = 0;
    // The recorder captures the frame counter by reference, so each action is stamped with the
    // frame being run: one made in frame 3 gets 3 / 60 = 0.05 s. The action arrives const, hence
    // the copy.
    live.mapper.set_recorder([&](const engine::ScriptAction& a) {
        engine::ScriptAction stamped = a;
        stamped.time = static_cast<double>(frame) / 60.0;
        script += engine::format_script_action(stamped) + "\n";
    });
    // W, D and the right button are never released by events of their own, so the focus loss in
    // the eighth frame has three things to let go of. The fractional position 100.5, 200.25 checks
    // that the script text keeps parts of a pixel.
    const std::vector<std::vector<WindowEvent>> frames = {
        {key(KeyCode::W, true), key(KeyCode::Space, true), key(KeyCode::Space, false)},
        {mouse(T::MouseDown, 0, {100.5f, 200.25f})},
        {},
        {mouse(T::MouseMove, 0, {140, 260}), mouse(T::MouseDown, 1, {140, 260})},
        {mouse(T::MouseMove, 0, {150, 250}, {10, -10}),
         [] {
             WindowEvent w;
             w.type = T::Wheel;
             w.wheel = 2;
             return w;
         }()},
        {mouse(T::MouseUp, 0, {150, 250}), key(KeyCode::D, true)},
        {},
        {[] {
            WindowEvent w;
            w.type = T::FocusLost;
            return w;
        }()},
        {},
    };
    std::vector<InputState> seen;
    for (const auto& events : frames) {
        live.frame(events);
        // Stores a copy of the whole state after sampling, because the live one changes with the
        // next frame. The counter goes up only afterwards, so stamps and indices in this list
        // agree.
        seen.push_back(live.state);
        ++frame;
    }
    engine::InputScript parsed = engine::parse_input_script(script, "recorded");
    ASSERT_TRUE(parsed.ok()) << parsed.error << "\n" << script;
    engine::InputScriptPlayer player(std::move(parsed));
    InputState replay;
    double clock = 0;
    // Adding 1/60 again and again rounds differently from the stamped frame / 60.0, so the clock
    // can stand a hair before an action's time. The action must still land in its own frame.
    for (size_t f = 0; f < frames.size(); ++f, clock += 1.0 / 60.0) {
        // Actions go in before begin_frame, the same order as in Mapped::frame; the other way
        // round they would miss the frame's sampling.
        player.apply_due(clock, replay);
        replay.begin_frame();
        const InputState& want = seen[f];
        // Held, pressed and released are packed as 4, 2 and 1, so one comparison covers all three:
        // 6 means held and pressed in this frame.
        for (KeyCode k : {KeyCode::W, KeyCode::Space, KeyCode::D})
            EXPECT_EQ(replay.key(k) * 4 + replay.key_down(k) * 2 + replay.key_up(k),
                      want.key(k) * 4 + want.key_down(k) * 2 + want.key_up(k))
                << "frame " << f << " key " << engine::key_name(k) << "\n"
                << script;
        for (int b = 0; b < 2; ++b)
            EXPECT_EQ(
                replay.pointer_button(b) * 4 + replay.pointer_button_down(b) * 2 +
                    replay.pointer_button_up(b),
                want.pointer_button(b) * 4 + want.pointer_button_down(b) * 2 + want.pointer_button_up(b))
                << "frame " << f << " pointer " << b << "\n"
                << script;
        EXPECT_EQ(replay.pointer_position(), want.pointer_position()) << "frame " << f;
        // The axes are compared exactly, so the script text has to carry each value without
        // rounding.
        for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"})
            EXPECT_EQ(replay.axis(axis), want.axis(axis)) << "frame " << f << " " << axis << "\n" << script;
    }
}

TEST(AdOverlay, the_close_button_ends_the_interstitial_and_an_empty_screen_lets_presses_through) {
    iwtest::TestEngine e;
    auto& ads = e->service<engine::AdSimulator>();
    // A load time of one frame lets the three frames after load() finish the request before show()
    // is called.
    ads.timing().load_frames = 1;
    engine::InterstitialAd card(*e, "unit");
    card.load({});
    e->run_frames(3);
    card.show();
    e->run_frames(2);
    engine::AdOverlay o = engine::layout_ad_overlay(ads.on_screen(), 1280, 720);
    ASSERT_TRUE(o.card && o.close) << "an interstitial covers the screen with a close button";
    EXPECT_TRUE(o.blocks_input());
    // A true result means the overlay took the press. The interstitial is checked for only after
    // another frame has run.
    EXPECT_TRUE(engine::press_ad_overlay(ads, o, o.close_rect.center()));
    e->run_frames(1);
    EXPECT_FALSE(ads.interstitial_on_screen()) << e.log_text();
    EXPECT_NE(e.log_text().find("ads: interstitial closed by the player"), std::string::npos);

    // The overlay is a snapshot of what was on screen, so it is laid out again; the old one would
    // still hold the card and its close button.
    o = engine::layout_ad_overlay(ads.on_screen(), 1280, 720);
    EXPECT_FALSE(o.card);
    EXPECT_FALSE(engine::press_ad_overlay(ads, o, {640, 360}))
        << "with nothing shown the game gets the press";
}

TEST(AdOverlay, a_video_offers_skip_only_in_the_skip_mode) {
    for (const char* mode : {"fill", "video-skip"}) {
        // A new engine for each mode keeps the adverts and the log of one pass out of the other.
        iwtest::TestEngine e;
        auto& ads = e->service<engine::AdSimulator>();
        ads.set_mode(mode);
        ads.timing().load_frames = 1;
        ads.initialize_video("game", true);
        e->run_frames(3);
        ads.show_video("", std::nullopt);
        engine::AdOverlay o = engine::layout_ad_overlay(ads.on_screen(), 1280, 720);
        ASSERT_TRUE(o.card) << mode;
        EXPECT_EQ(o.skip, std::string(mode) == "video-skip") << mode;
        // No frame has run since show_video, so hardly any of the countdown can be gone yet.
        EXPECT_GT(ads.on_screen().video_left, 4.0) << "the countdown starts at the video's length";
        // The "fill" pass ends here, as it has no skip button to press.
        if (!o.skip) continue;
        engine::press_ad_overlay(ads, o, o.skip_rect.center());
        e->run_frames(1);
        EXPECT_FALSE(ads.video_on_screen());
        EXPECT_NE(e.log_text().find("ads: video skipped"), std::string::npos);
    }
}

}  // namespace
