// UI layout, buttons and their bindings, pointer presses on widgets, scripted clicks.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "input/input.h"
#include "ui/button.h"
#include "ui/button_pulse.h"
#include "ui/canvas.h"
#include "ui/pointer_events.h"
#include "ui/pointer_fixture.h"
#include "ui/ui_rect.h"
#include "ui/widgets.h"

using namespace engine;
using iwtest::Trace;

namespace {

// Notes pointer hooks and operation calls as "object:event" in one trace shared by every probe.
class Probe : public Component {
public:
    // The shared trace gets the object's name in front of the text, so a Probe on "Target" noting
    // "Plain" reads "Target:Plain" in the expectations. That prefix is how the tests tell which
    // object received an event.
    void note(const std::string& what) { iwtest::note(*this, what); }
    void Plain() { note("Plain"); }
    void Level(int n) { note("Level " + std::to_string(n)); }
    void Word(std::string w) { note("Word " + w); }
    void on_pointer_down() override { note("down"); }
    void on_pointer_drag() override { note("drag"); }
    void on_pointer_up() override { note("up"); }
    // Bindings look operations up by the names given here, not by the C++ method names. An
    // operation left out of this list is reported as unknown, as "Jump" is in the broken-binding
    // test.
    static void describe(Describe<Probe>& d) {
        d.op("Plain", &Probe::Plain).op("Level", &Probe::Level).op("Word", &Probe::Word);
    }
};

// Builds one onClick entry. The defaults suit the common case, an operation of a Probe with no
// argument. An empty Value means the argument is absent, which is different from passing a zero or
// an empty text.
ButtonBinding bind(GameObject& o, const char* op, Value arg = {}, const char* component = "Probe") {
    return {&o, component, op, std::move(arg)};
}

// A phone screen of 540 x 960 showing a layout made for 1080 x 1920 (half scale).
class UiScene : public iwtest::PointerTest {
protected:
    UiScene() : PointerTest(540, 960) {}
    // The base set-up has to come first, before the engine is used to build the scene. Target has
    // no UiRect and sits outside the canvas, so its trace entries come from bindings alone and not
    // from pointer hooks.
    void SetUp() override {
        PointerTest::SetUp();
        canvas = &make_canvas("Hud", 0);
        target = &eng->create_object("Target");
        target->add_component<Probe>();
    }
    // The order decides which canvas takes a press where several overlap: the higher one wins.
    // Every canvas made here shares the 1080 x 1920 reference, so widget sizes halve on this
    // screen whichever canvas holds them.
    GameObject& make_canvas(const char* name, int order) {
        GameObject& o = eng->create_object(name);
        Canvas& c = o.add_component<Canvas>();
        c.sortOrder = order;
        c.referenceSize = {1080, 1920};
        return o;
    }
    // Position and size are in reference units, not screen pixels. The parent must be a canvas or
    // a widget below one, since the anchor is a fraction of the parent's rect and the pivot a
    // fraction of the widget's own size.
    GameObject& widget(const char* name, GameObject& parent, Vec2 anchor, Vec2 pivot, Vec2 position,
                       Vec2 size) {
        GameObject& o = eng->create_object(name, &parent);
        UiRect& r = o.add_component<UiRect>();
        r.anchor = anchor;
        r.pivot = pivot;
        r.position = position;
        r.size = size;
        return o;
    }
    // A 400 x 200 button in the middle of the screen (screen x 170..370, y 430..530) that calls Plain.
    Button& button(const char* name, GameObject& parent) {
        GameObject& o = widget(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
        // This Probe records the pointer hooks of the button itself, while the click goes to
        // Target. A trace can therefore show a press that did not become a click.
        o.add_component<Probe>();
        Button& b = o.add_component<Button>();
        b.onClick = {bind(*target, "Plain")};
        return b;
    }

    GameObject* canvas = nullptr;
    GameObject* target = nullptr;
    // Every widget made by button() contains this point, so buttons on different canvases overlap
    // here and compete for the same press.
    const Vec2 centre{270, 480};
};

TEST_F(UiScene, rects_anchor_in_their_parent_and_scale_with_the_canvas) {
    struct Case {
        const char* name;
        Vec2 anchor, pivot, position, size;
        Vec3 scale;
        Vec2 min, extent;  // expected screen rect
    };
    // The screen rect starts at the anchor point minus pivot times the scaled size. For "centred"
    // the anchor point is (270, 480) and the size 100 x 50, giving (220, 455). In the last case a
    // local scale of 2 widens 50 pixels to 100, and a pivot x of 0 keeps the left edge at 270.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {1, 1, 1}, {220, 455}, {100, 50}},
        {"bottom-left, offset", {0, 0}, {0, 0}, {20, 40}, {100, 100}, {1, 1, 1}, {10, 20}, {50, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {0, 0}, {200, 200}, {1, 1, 1}, {440, 860}, {100, 100}},
        {"scaled about its pivot",
         {0.5f, 0.5f},
         {0, 0.5f},
         {0, 0},
         {100, 100},
         {2, 1, 1},
         {270, 455},
         {100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = widget(c.name, *canvas, c.anchor, c.pivot, c.position, c.size);
        o.set_local_scale(c.scale);
        ScreenRect r = o.get_component<UiRect>()->screen_rect();
        EXPECT_EQ(r.min, c.min);
        EXPECT_EQ(r.size, c.extent);
    }
    // Nested: a 400 x 400 panel at the bottom-left; its child sits on the panel's right edge.
    GameObject& panel = widget("panel", *canvas, {0, 0}, {0, 0}, {0, 0}, {400, 400});
    // The panel covers 200 x 200 pixels from the origin, so an anchor of (1, 0.5) lands on (200,
    // 100). The child measures 50 x 50 around that point and spans (175, 75) to (225, 125).
    GameObject& child = widget("child", panel, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    ScreenRect r = child.get_component<UiRect>()->screen_rect();
    EXPECT_EQ(r.min, Vec2(175, 75));
    EXPECT_TRUE(r.contains({175, 75}));
    EXPECT_FALSE(r.contains({225, 100}));  // the right edge belongs to the neighbour
}

TEST_F(UiScene, a_canvas_keeps_its_whole_reference_layout_on_screen) {
    // The factor is the smaller of the width and height ratios, so neither side of the layout runs
    // off the screen. For 1080 x 1080 the ratios are 0.5 and about 0.89, and 0.5 is used.
    Canvas& c = *canvas->get_component<Canvas>();
    EXPECT_FLOAT_EQ(c.scale_factor(), 0.5f);
    c.referenceSize = {1080, 1080};  // a square layout on a tall phone: the width decides
    EXPECT_FLOAT_EQ(c.scale_factor(), 0.5f);
    c.referenceSize = {540, 480};  // the height would allow 2: the width keeps it at 1
    EXPECT_FLOAT_EQ(c.scale_factor(), 1.0f);
    // An empty reference size has no usable ratio; the factor falls back to 1 instead of dividing
    // by zero.
    c.referenceSize = {0, 0};
    EXPECT_FLOAT_EQ(c.scale_factor(), 1.0f);
}

TEST_F(UiScene, click_runs_every_binding_in_order_with_and_without_an_argument) {
    Button& b = button("Btn", *canvas);
    // The list covers the ways an argument arrives: a number, none for an operation that takes
    // none, the text "7" converted to the int 7, a plain text, and a missing argument that reaches
    // Level as 0.
    b.onClick = {bind(*target, "Level", Value::of(5)), bind(*target, "Plain"),
                 bind(*target, "Level", Value::of("7")), bind(*target, "Word", Value::of("seven")),
                 bind(*target, "Level")};
    b.click();
    EXPECT_EQ(take(), (Trace{"Target:Level 5", "Target:Plain", "Target:Level 7", "Target:Word seven",
                             "Target:Level 0"}));
    // The flag is checked inside click() itself, so a direct call from code is refused just like a
    // press on the screen.
    b.interactable = false;
    b.click();
    EXPECT_TRUE(take().empty());
}

TEST_F(UiScene, a_broken_binding_is_one_warning_and_the_others_still_run) {
    GameObject& gone = eng->create_object("Gone");
    gone.add_component<Probe>();
    GameObject& bare = eng->create_object("Bare");
    struct Case {
        const char* name;
        ButtonBinding binding;
        const char* warning;
    };
    const Case cases[] = {
        {"destroyed object", bind(gone, "Plain"), "Btn\" Button.onClick[0]: the bound object is missing"},
        {"unknown type", bind(*target, "Plain", {}, "NoSuchType"), "\"Target\" has no NoSuchType component"},
        {"type not on the object", bind(bare, "Plain"), "\"Bare\" has no Probe component"},
        {"unknown operation", bind(*target, "Jump"), "has no operation \"Jump\""},
        {"wrong argument", bind(*target, "Level", Value::of("five")), "Probe.Level takes a int"},
    };
    // The bindings above are built while this object still exists, then it is destroyed. No frame
    // is stepped before the click, so the binding has to notice the loss at once.
    eng->destroy(gone);
    Button& b = button("Btn", *canvas);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log for each case makes the count of one below refer to that case's click
        // alone.
        eng.log().clear_captured();
        // The broken entry comes first on purpose: Target:Plain in the trace proves that a failure
        // does not end the loop over the bindings. It also fixes the index 0 named in the first
        // warning.
        b.onClick = {c.binding, bind(*target, "Plain")};
        b.click();
        EXPECT_EQ(take(), (Trace{"Target:Plain"}));
        EXPECT_EQ(eng.log().captured().size(), 1u) << eng.log_text();
        EXPECT_TRUE(eng.log().contains(LogLevel::Warning, c.warning)) << eng.log_text();
    }
}

TEST_F(UiScene, bindings_load_from_scene_values_as_a_list_of_structs) {
    Button& b = button("Btn", *canvas);
    const TypeDesc* type = eng->registry().find("Button");
    ASSERT_NE(type, nullptr);
    const FieldDesc* field = type->field("onClick");
    ASSERT_NE(field, nullptr);
    const FieldType& element = *field->type->element;
    ASSERT_EQ(element.kind, FieldKind::Struct);
    std::vector<std::string> names;
    // A question mark marks an optional member, so the comparison checks names, order and which
    // members may be left out, all in one list.
    for (auto& m : element.members) names.push_back(m.name + (m.required ? "" : "?"));
    EXPECT_EQ(names, (std::vector<std::string>{"object", "component", "operation", "argument?"}));

    // A struct value is written as a plain list whose members go by position, in the order checked
    // above: object, component, operation, argument.
    auto entry = [&](std::vector<Value> members) { return Value::of_list(std::move(members)); };
    Value data = Value::of_list(
        {entry({Value::reference(target), Value::of("Probe"), Value::of("Level"), Value::of(3)}),
         entry({Value::reference(target), Value::of("Probe"), Value::of("Plain"), Value()})});
    ASSERT_TRUE(field->set(b, data));
    b.click();
    EXPECT_EQ(take(), (Trace{"Target:Level 3", "Target:Plain"}));
    EXPECT_EQ(field->get(b).list.size(), 2u);

    Value nested =
        entry({Value::reference(target), Value::of("Probe"), Value::of("Level"), Value::of_list({})});
    EXPECT_FALSE(field->set(b, Value::of_list({nested})));  // an argument is one scalar
    // This entry stops after one value, a text where the object belongs, and lacks the required
    // component and operation. The whole set is refused.
    EXPECT_FALSE(field->set(b, Value::of_list({entry({Value::of("Probe")})})));
}

TEST_F(UiScene, a_tap_presses_releases_and_clicks_the_button_under_it) {
    button("Play", *canvas);
    eng->step_frame();
    tap(centre);
    EXPECT_EQ(take(), (Trace{"Play:down", "Play:up", "Target:Plain"}));

    // Held for two more frames: a drag every frame, moved or not.
    press(centre);
    eng->step_frame();
    // The point (300, 500) is still inside the button's 170..370 by 430..530, so the release that
    // follows there counts as a click.
    input().state().pointer_move({300, 500});
    eng->step_frame();
    release({300, 500});
    EXPECT_EQ(take(), (Trace{"Play:down", "Play:drag", "Play:drag", "Play:up", "Target:Plain"}));

    // Sliding off before the release: the press ends, but there is no click.
    press(centre);
    // The widget that took the press also gets the release, wherever the pointer is by then. Only
    // the click depends on the release point lying inside the button.
    release({10, 10});
    EXPECT_EQ(take(), (Trace{"Play:down", "Play:up"}));

    tap({10, 10});  // empty screen
    EXPECT_TRUE(take().empty());
}

TEST_F(UiScene, the_topmost_widget_takes_the_press) {
    button("Under", *canvas);
    // Both buttons call the same operation on Target, so the last trace entry is the same either
    // way. The name before down and up shows which one was hit.
    GameObject& over_canvas = make_canvas("Panels", 5);
    button("Over", over_canvas);
    eng->step_frame();
    tap(centre);
    EXPECT_EQ(take(), (Trace{"Over:down", "Over:up", "Target:Plain"}));

    // Moving the canvas below the order 0 of "Hud" takes effect on the next press, without
    // rebuilding any widget.
    over_canvas.get_component<Canvas>()->sortOrder = -1;
    tap(centre);
    EXPECT_EQ(take(), (Trace{"Under:down", "Under:up", "Target:Plain"}));

    button("Later", *canvas);  // same canvas: the later sibling draws on top
    eng->step_frame();
    tap(centre);
    EXPECT_EQ(take(), (Trace{"Later:down", "Later:up", "Target:Plain"}));
}

TEST_F(UiScene, an_image_over_a_button_blocks_its_touches_unless_it_is_no_touch_target) {
    button("Fly", *canvas);
    GameObject& panels = make_canvas("Panels", 5);
    // At half scale this is 2000 x 2000 pixels, more than the whole screen. It has no button or
    // Probe above it to receive the press, so a blocked tap leaves the trace empty.
    GameObject& cover = widget("Cover", panels, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4000, 4000});
    Image& image = cover.add_component<Image>();
    image.color.a = 0;  // unseen, and still in the way
    eng->step_frame();
    tap(centre);
    EXPECT_TRUE(take().empty());

    image.raycastTarget = false;
    tap(centre);
    EXPECT_EQ(take(), (Trace{"Fly:down", "Fly:up", "Target:Plain"}));
}

TEST_F(UiScene, presses_on_a_buttons_caption_or_padlock_go_to_the_button) {
    Button& b = button("Level3", *canvas);
    GameObject& caption = widget("Caption", b.object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    caption.add_component<Text>().text = "3";
    GameObject& lock = widget("Lock", b.object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    lock.add_component<Image>();
    // The padlock carries its own Probe, yet no "Lock:" entry is expected: a press on a child is
    // handed to the button above it, not to other components on the child.
    lock.add_component<Probe>();
    b.interactable = false;
    eng->step_frame();
    // Locked: the padlock's press reaches the button's pointer-state component, and nothing is clicked.
    tap(centre);
    EXPECT_EQ(take(), (Trace{"Level3:down", "Level3:up"}));
    b.interactable = true;
    // With its image off, the padlock no longer catches the press; the caption beneath covers the
    // whole button and passes the press on in the same way.
    lock.get_component<Image>()->set_enabled(false);
    tap(centre);
    EXPECT_EQ(take(), (Trace{"Level3:down", "Level3:up", "Target:Plain"}));
}

TEST_F(UiScene, ui_click_presses_and_releases_the_named_button) {
    Button& play = button("Play", *canvas);
    GameObject& plain = eng->create_object("NoButton");
    eng->step_frame();
    EXPECT_TRUE(ui_click(*eng, "Play"));
    EXPECT_EQ(take(), (Trace{"Play:down", "Play:up", "Target:Plain"}));

    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* warning;
    };
    // The changes to "Play" pile up from row to row, because nothing undoes them. The fourth row
    // still has interactable off but expects the message about the enabled Button, so that check
    // must come before the interactable one. Reordering the rows would change the messages.
    const Case cases[] = {
        {"Nobody", [] {}, "click \"Nobody\": no active object of that name"},
        {"NoButton", [] {}, "click \"NoButton\": it has no enabled Button"},
        {"Play", [&] { play.interactable = false; }, "click \"Play\": the button is not interactable"},
        {"Play", [&] { play.set_enabled(false); }, "click \"Play\": it has no enabled Button"},
        {"Play", [&] { play.object().set_active(false); }, "click \"Play\": no active object of that name"},
    };
    (void)plain;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        eng.log().clear_captured();
        c.setup();
        EXPECT_FALSE(ui_click(*eng, c.name));
        EXPECT_TRUE(take().empty());
        EXPECT_TRUE(eng.log().contains(LogLevel::Warning, c.warning)) << eng.log_text();
    }
}

TEST_F(UiScene, script_click_lines_reach_the_button) {
    button("Btn_Play", *canvas);
    // Each line holds a time in seconds, a command and an object name. The second line names no
    // existing object, so its warning has to carry the script's name and line number,
    // "play.txt:2".
    InputScript script = parse_input_script("0.05 click Btn_Play\n0.1 click Btn_Nothing\n", "play.txt");
    ASSERT_TRUE(script.ok()) << script.error;
    input().play_script(std::move(script));
    // Ten frames at 60 fps last about 0.17 s, enough to pass both script times, 0.05 and 0.1.
    eng->run_frames(10);
    EXPECT_EQ(take(), (Trace{"Btn_Play:down", "Btn_Play:up", "Target:Plain"}));
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "play.txt:2: click \"Btn_Nothing\"")) << eng.log_text();
}

TEST_F(UiScene, a_pulse_breathes_while_enabled_and_restores_the_scale) {
    GameObject& o = widget("punch2btn", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // A base scale other than 1 shows that the pulse multiplies the scale the object already had:
    // at the peak, 2 x (1 + 0.5) = 3.
    o.set_local_scale({2, 2, 2});
    ButtonPulse& pulse = o.add_component<ButtonPulse>();
    pulse.amplitude = 0.5f;
    eng->time().set_time_scale(0);  // a paused screen still pulses
    eng->run_frames(31);            // half a period at 60 fps: the peak
    EXPECT_NEAR(o.local_scale().x, 3, 0.01f);
    // Disabling puts the original scale back immediately, before another frame runs. The extra
    // frames afterwards check that the pulse no longer writes to it.
    pulse.set_enabled(false);
    EXPECT_EQ(o.local_scale(), Vec3(2, 2, 2));
    eng->run_frames(5);
    EXPECT_EQ(o.local_scale(), Vec3(2, 2, 2));
}

}  // namespace
