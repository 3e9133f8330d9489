// The on-screen touch controls with fingers of their own: the stick's axes, dead zone and release,
// the look pad's drag and pinch, the touch button's emulations and slide-off, several fingers at once,
// and who owns a touch (a control's finger is no raw pointer press for game code).
//
// The screen is half the 1920 x 1080 reference canvas, so every length below is checked in
// reference pixels while the fingers move in screen pixels.
#include "ui/touch_controls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/engine.h"
#include "input/input.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/pointer_fixture.h"
#include "ui/ui_rect.h"
#include "ui/widgets.h"

using namespace engine;

namespace {

class Touch : public iwtest::PointerTest {
protected:
    Touch() : PointerTest(960, 540) {}
    void SetUp() override {
        PointerTest::SetUp();
        GameObject& o = eng->create_object("Controls");
        // Twice the 960 x 540 screen in both directions, so one screen pixel is two reference
        // pixels.
        o.add_component<Canvas>().referenceSize = {1920, 1080};
        canvas = &o;
    }
    // A widget at `centre` (screen pixels) of `size` reference pixels.
    template <class T>
    T& control(const char* name, Vec2 centre, Vec2 size) {
        GameObject& o = eng->create_object(name, canvas);
        UiRect& r = o.add_component<UiRect>();
        // The anchor is the bottom left corner with y upwards, as for the finger positions, and
        // the position names the middle of the widget. A centre of (100, 100) on screen becomes
        // (200, 200) here.
        r.anchor = {0, 0};
        r.position = centre * 2.0f;
        r.size = size;
        return o.add_component<T>();
    }
    InputState& in() { return input().state(); }
    // Changes the input state without stepping the engine, so several fingers can act within one
    // frame. Call frame() afterwards to let the controls react.
    void down(int finger, Vec2 at) { in().pointer_press(finger, at); }
    void move(int finger, Vec2 at) { in().pointer_move(finger, at); }
    void up(int finger, Vec2 at) { in().pointer_release(finger, at); }
    void frame() { eng->step_frame(); }

    GameObject* canvas = nullptr;
};

// Stick: 200 reference pixels of radius (100 on screen), centred at (100, 100) on screen.
TEST_F(Touch, the_stick_reads_the_offset_within_its_radius_past_the_dead_zone) {
    struct Case {
        Vec2 finger;  // screen pixels
        Vec2 axes;
    };
    // What lies beyond the dead zone of 0.1 is stretched to the full range, so the axis starts
    // from 0 at its border and still reaches 1 at the rim: 0.4 / 0.9 is about 0.444.
    const float half = (0.5f - 0.1f) / 0.9f;  // half way out, the dead zone taken off
    // (105, 104) is 6.4 pixels from the centre, 0.064 of the radius and so below 0.1. The diagonal
    // case lies right on the rim and must keep a length of 1, about 0.707 on each axis. A dead
    // zone taken off each axis by itself would give about 0.675.
    const Case cases[] = {
        {{200, 100}, {1, 0}},     // the right edge
        {{100, 0}, {0, -1}},      // the bottom edge
        {{400, 100}, {1, 0}},     // far beyond the edge: still full
        {{105, 104}, {0, 0}},     // inside the dead zone
        {{150, 100}, {half, 0}},  // half way
        {{100 + 100 / std::sqrt(2.0f), 100 + 100 / std::sqrt(2.0f)},
         {1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f)}},
    };
    VirtualStick& stick = control<VirtualStick>("Stick", {100, 100}, {400, 400});
    stick.radius = 200;
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y);
        // The finger lands on the centre and then moves, because (400, 100) is outside the stick's
        // rectangle and a press there would not reach it. Once taken, the finger stays with the
        // stick wherever it goes.
        down(0, {100, 100});
        frame();
        move(0, c.finger);
        frame();
        EXPECT_NEAR(input().axis("Horizontal"), c.axes.x, 1e-4f);
        EXPECT_NEAR(input().axis("Vertical"), c.axes.y, 1e-4f);
        up(0, c.finger);
        frame();
        EXPECT_EQ(input().axis("Horizontal"), 0) << "back to rest on release";
        EXPECT_EQ(input().axis("Vertical"), 0);
    }
}

TEST_F(Touch, a_recentring_stick_measures_from_where_the_thumb_lands_and_moves_its_knob) {
    VirtualStick& stick = control<VirtualStick>("Stick", {100, 100}, {400, 400});
    stick.recentre = true;  // radius 0: half the rectangle, 200 reference pixels
    stick.horizontalAxis = "Steer";
    GameObject& knob = eng->create_object("Knob", &stick.object());
    stick.knob = &knob.add_component<UiRect>();
    frame();

    // 40 screen pixels left of and below the middle, which is -80 reference pixels on both axes
    // for the knob.
    down(0, {60, 60});
    frame();
    EXPECT_EQ(input().axis("Steer"), 0) << "where the thumb lands is the centre";
    // 300 screen pixels are 600 reference pixels, three times the radius, so the knob stops at 200
    // from the landing point: -80 + 200 = 120.
    move(0, {60 + 300, 60});  // beyond the radius: the knob stops at it
    frame();
    EXPECT_NEAR(input().axis("Steer"), 1, 1e-5f);
    EXPECT_NEAR(stick.knob->position.x, -80 + 200, 1e-3f) << "the landing point, then the radius";
    EXPECT_NEAR(stick.knob->position.y, -80, 1e-3f);
    up(0, {360, 60});
    frame();
    // On release the knob returns to the middle of the stick, not to the point where the thumb
    // landed.
    EXPECT_EQ(stick.knob->position, Vec2());
}

TEST_F(Touch, thumb_on_the_stick_and_finger_on_the_look_pad_work_at_once) {
    // 500 reference pixels are 250 on screen, from -25 to 225, so a press at x = 200 hits the
    // stick while being exactly one radius from its centre.
    control<VirtualStick>("Stick", {100, 100}, {500, 500}).radius = 200;  // the edge is inside the rectangle
    // On screen the pad covers x from 500 to 900 and y from 200 to 400, clear of the stick.
    LookPad& pad = control<LookPad>("Look", {700, 300}, {800, 400});
    pad.sensitivity = {0.1f, 0.2f};
    frame();

    down(0, {200, 100});  // the thumb lands at the stick's right edge
    down(1, {700, 300});
    frame();
    EXPECT_EQ(input().axis("Horizontal"), 1);
    EXPECT_EQ(input().axis("Mouse X"), 0) << "a finger reads no motion in the frame it lands";

    // Times the sensitivity that is 20 * 0.1 = 2 and -10 * 0.2 = -2.
    move(1, {710, 295});  // 10 and -5 screen pixels: 20 and -10 reference pixels
    frame();
    EXPECT_NEAR(input().axis("Mouse X"), 2.0f, 1e-5f);
    EXPECT_NEAR(input().axis("Mouse Y"), -2.0f, 1e-5f);
    EXPECT_EQ(input().axis("Horizontal"), 1) << "the thumb still holds the stick";

    frame();  // the look finger rests: the look axes rest with it
    EXPECT_EQ(input().axis("Mouse X"), 0);
    EXPECT_EQ(input().axis("Horizontal"), 1);

    up(0, {200, 100});
    // Measured from 710, where the finger rested: -20 screen pixels, -40 reference pixels, times
    // 0.1 is -4.
    move(1, {690, 300});
    frame();
    EXPECT_EQ(input().axis("Horizontal"), 0);
    EXPECT_NEAR(input().axis("Mouse X"), -4.0f, 1e-5f);
    EXPECT_FALSE(input().pointer_button(0)) << "both fingers are the controls', not the world's";
}

TEST_F(Touch, two_fingers_on_the_look_pad_pinch_the_scroll_axis) {
    LookPad& pad = control<LookPad>("Look", {480, 270}, {1920, 1080});
    pad.pinchSensitivity = 0.01f;
    frame();
    down(0, {400, 270});
    down(1, {500, 270});
    frame();
    move(0, {390, 270});
    // The gap grows from 100 to 130 pixels, and 60 reference pixels times 0.01 is 0.6.
    move(1, {520, 270});  // 30 screen pixels apart more: 60 reference pixels
    frame();
    EXPECT_NEAR(input().axis("Mouse ScrollWheel"), 0.6f, 1e-5f);
    // The two moves, -10 and +20 pixels, do not cancel out, so a zero here means that looking is
    // off during a pinch.
    EXPECT_EQ(input().axis("Mouse X"), 0) << "a pinch does not look about";
    // The gap shrinks from 130 to 110 pixels: -40 reference pixels times 0.01 is -0.4.
    move(1, {500, 270});
    frame();
    EXPECT_NEAR(input().axis("Mouse ScrollWheel"), -0.4f, 1e-5f) << "pinching in zooms out";
    up(0, {390, 270});
    // In the frame in which the other finger lifts, this one moves 5 pixels, or 10 reference
    // pixels, and reads 1.0 as a look. The vanished gap must not show up as a scroll.
    move(1, {505, 270});
    frame();
    EXPECT_EQ(input().axis("Mouse ScrollWheel"), 0);
    EXPECT_NEAR(input().axis("Mouse X"), 1.0f, 1e-5f) << "the finger left goes on looking";
}

TEST_F(Touch, a_touch_button_holds_its_key_button_or_pointer_button_while_a_finger_is_on_it) {
    // Each case sets one kind of emulation and reads it back through the matching queries, so the
    // same steps serve all three.
    struct Case {
        const char* label;
        void (*set)(TouchButton&);
        bool (*held)(const Input&);
        bool (*down)(const Input&);
    };
    const Case cases[] = {
        {"key", [](TouchButton& b) { b.key = KeyCode::LeftShift; },
         [](const Input& i) { return i.key(KeyCode::LeftShift); },
         [](const Input& i) { return i.key_down(KeyCode::LeftShift); }},
        {"button", [](TouchButton& b) { b.button = "Jump"; }, [](const Input& i) { return i.button("Jump"); },
         [](const Input& i) { return i.button_down("Jump"); }},
        {"pointer button", [](TouchButton& b) { b.pointerButton = 1; },
         [](const Input& i) { return i.pointer_button(1); },
         [](const Input& i) { return i.pointer_button_down(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TouchButton& b = control<TouchButton>(c.label, {100, 100}, {100, 100});  // screen 75..125
        c.set(b);
        frame();
        // Finger 3 without a finger 0, so the button cannot depend on the first finger's index.
        down(3, {100, 100});
        frame();
        EXPECT_TRUE(c.held(input()));
        EXPECT_TRUE(c.down(input())) << "in the frame the finger lands";
        frame();
        // Still held in the second frame, but the down query is true for the first one only.
        EXPECT_TRUE(c.held(input()));
        EXPECT_FALSE(c.down(input()));

        move(3, {200, 100});  // slides off: let go
        frame();
        EXPECT_FALSE(c.held(input()));
        EXPECT_FALSE(b.held);
        // 110 lies within 75 to 125. The finger never left the screen, yet coming back counts as a
        // new press with its own down.
        move(3, {110, 100});  // and back on: pressed again
        frame();
        EXPECT_TRUE(c.down(input()));
        up(3, {110, 100});
        frame();
        EXPECT_FALSE(c.held(input()));
        // Button 0 is the raw press. It stays up even in the case that emulates a pointer button,
        // as that one sets button 1.
        EXPECT_FALSE(input().pointer_button(0)) << "the finger was the button's throughout";
        // The next case puts its button in the same place, so this one has to go first.
        eng->destroy(b.object());
    }
}

TEST_F(Touch, the_keyboard_and_the_on_screen_button_hold_the_same_key_side_by_side) {
    control<TouchButton>("Sprint", {100, 100}, {100, 100}).key = KeyCode::LeftShift;
    frame();
    // The key now has two holders. Lifting the finger takes away only one of them, and the key
    // goes up when the keyboard lets go as well.
    in().press_key(KeyCode::LeftShift);
    down(0, {100, 100});
    frame();
    up(0, {100, 100});
    frame();
    EXPECT_TRUE(input().key(KeyCode::LeftShift)) << "the key is still down on the keyboard";
    in().release_key(KeyCode::LeftShift);
    frame();
    EXPECT_FALSE(input().key(KeyCode::LeftShift));
}

TEST_F(Touch, hiding_a_control_while_it_is_held_lets_go_of_everything) {
    GameObject& set = eng->create_object("FlyingControls", canvas);
    VirtualStick& stick = control<VirtualStick>("Stick", {100, 100}, {500, 500});
    stick.radius = 200;
    // Both controls are placed below the canvas first and then moved under the set, so that a
    // single call can hide them together.
    stick.object().set_parent(&set);
    TouchButton& jump = control<TouchButton>("Jump", {500, 100}, {100, 100});
    jump.object().set_parent(&set);
    jump.button = "Jump";
    frame();
    down(0, {200, 100});
    down(1, {500, 100});
    frame();
    ASSERT_EQ(input().axis("Horizontal"), 1);
    ASSERT_TRUE(input().button("Jump"));

    // No finger is lifted here: the axis and the button have to fall back to rest because their
    // controls went inactive.
    set.set_active(false);  // the mission switches control sets under the fingers
    frame();
    EXPECT_EQ(input().axis("Horizontal"), 0);
    EXPECT_FALSE(input().button("Jump"));
    EXPECT_FALSE(input().pointer_button(0)) << "the fingers stay taken until they are lifted";
    up(0, {200, 100});
    up(1, {500, 100});
    frame();
    // Lifting a finger that a control had taken gives no raw release either, though its control is
    // hidden by now. Game code would otherwise see a release without a press.
    EXPECT_FALSE(input().pointer_button_up(0));
}

TEST_F(Touch, only_a_touch_that_no_widget_takes_is_a_raw_pointer_press) {
    struct Case {
        const char* widget;
        bool raw;
    };
    const Case cases[] = {{"Button", false},
                          {"TouchButton", false},
                          {"blocking Image", false},
                          {"decoration Image", true},
                          {"nothing", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        GameObject& o = eng->create_object(c.widget, canvas);
        UiRect& r = o.add_component<UiRect>();
        r.anchor = {0, 0};
        // (200, 200) in reference pixels is (100, 100) on screen, where finger 4 lands.
        r.position = {200, 200};
        const std::string w = c.widget;
        // At most one of these lines applies. For "nothing" the object keeps a bare rectangle,
        // which must not take the touch.
        if (w == "Button") o.add_component<Button>();
        if (w == "TouchButton") o.add_component<TouchButton>();
        if (w == "blocking Image") o.add_component<Image>();
        if (w == "decoration Image") o.add_component<Image>().raycastTarget = false;
        frame();
        down(4, {100, 100});
        frame();
        // Down, held and up must all agree with the table, so game code sees either the whole
        // touch or none of it.
        EXPECT_EQ(input().pointer_button_down(0), c.raw);
        EXPECT_EQ(input().pointer_button(0), c.raw);
        up(4, {100, 100});
        frame();
        EXPECT_EQ(input().pointer_button_up(0), c.raw);
        eng->destroy(o);
        // Gives the engine a frame without the widget before the next one appears in the same
        // place.
        frame();
    }
}

// Where a pointer hook finds the pointer, and a click counter for buttons to bind to.
struct Where : Component {
    // Positions in the order of the calls; the first entry belongs to the press.
    std::vector<Vec2> seen;
    void on_pointer_down() override { seen.push_back(engine().service<Input>().pointer_position()); }
    void on_pointer_drag() override { seen.push_back(engine().service<Input>().pointer_position()); }
};
struct Count : Component {
    // Points at a counter owned by the test and has to be set before the first click arrives.
    int* n = nullptr;
    void Clicked() { ++*n; }
    static void describe(Describe<Count>& d) { d.op("Clicked", &Count::Clicked); }
};

TEST_F(Touch, every_finger_clicks_its_own_button_and_its_hooks_see_its_own_position) {
    Button& left = control<Button>("Left", {100, 100}, {100, 100});
    Button& right = control<Button>("Right", {400, 100}, {100, 100});
    Where& where = right.object().add_component<Where>();
    int clicks = 0;
    eng->registry().add<Count>("Count");
    GameObject& counter = eng->create_object("Counter");
    counter.add_component<Count>().n = &clicks;
    // Both buttons raise the same counter, so its value is the number of clicks on either.
    left.onClick = {{&counter, "Count", "Clicked", {}}};
    right.onClick = {{&counter, "Count", "Clicked", {}}};
    frame();

    down(0, {100, 100});  // held on the left button the whole time
    frame();
    down(1, {400, 100});
    frame();
    // 5 pixels from where it landed but still within the button's 375 to 425, so the release
    // counts as a click.
    up(1, {405, 100});
    frame();
    EXPECT_EQ(clicks, 1) << "the right button clicked while the left one is still held";
    ASSERT_GE(where.seen.size(), 1u);
    // Inside a hook the pointer position is that of the finger being handled, here (400, 100),
    // although finger 0 is still down at (100, 100).
    EXPECT_EQ(where.seen[0], Vec2(400, 100)) << "not the first finger's position";
    // The left button's click comes only now, with its own finger, and is not lost to the other
    // finger's click in between.
    up(0, {100, 100});
    frame();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
