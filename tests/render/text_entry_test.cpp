// Typing into the text field the pointer pressed.
#include "render/text_entry.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "input/input.h"
#include "support/test_engine.h"
#include "ui/canvas.h"
#include "ui/ui_rect.h"
#include "ui/widgets.h"

namespace {

using engine::KeyCode;
using engine::Vec2;
using engine::WindowEvent;

WindowEvent typed(const char* text) {
    WindowEvent e;
    e.type = WindowEvent::Type::Text;
    // snprintf cuts text that is too long for the event's fixed array and still ends it with a
    // zero.
    std::snprintf(e.text.data(), e.text.size(), "%s", text);
    return e;
}
WindowEvent key_down(KeyCode k) {
    WindowEvent e;
    e.type = WindowEvent::Type::KeyDown;
    e.key = k;
    return e;
}

// A canvas with one input field, and a TextEntry built on the same engine; eng is declared first
// because typing is constructed from it.
struct Form {
    iwtest::TestEngine eng;
    engine::InputField* field = nullptr;
    engine::TextEntry typing{*eng};
    Form() {
        auto& canvas = eng->create_object("Canvas");
        canvas.add_component<engine::Canvas>();
        auto& box = eng->create_object("Name", &canvas);
        auto& rect = box.add_component<engine::UiRect>();
        // With anchor and pivot at the origin the field covers 0 to 200 by 0 to 40, so a tap at
        // (10, 10) hits it and one at (500, 500) misses.
        rect.anchor = {0, 0}, rect.pivot = {0, 0}, rect.size = {200, 40};
        field = &box.add_component<engine::InputField>();
        eng->step_frame();
    }
    // Press and release fall in separate frames, and after_frame follows each step so that the
    // typing can react to what the frame did with the pointer.
    void tap(Vec2 at) {
        auto& state = eng->service<engine::Input>().state();
        state.pointer_press(0, at);
        eng->step_frame();
        typing.after_frame();
        state.pointer_release(0, at);
        eng->step_frame();
        typing.after_frame();
    }
};

TEST(TextEntry, a_pressed_field_takes_the_typing_until_return_or_a_press_elsewhere) {
    Form f;
    EXPECT_FALSE(f.typing.handle(typed("x"))) << "no field pressed yet: the game gets the keys";
    f.tap({10, 10});
    ASSERT_EQ(f.typing.focused(), f.field);
    EXPECT_TRUE(f.typing.handle(typed("Zo\xC3\xAB")));
    EXPECT_TRUE(f.typing.handle(key_down(KeyCode::W))) << "a key typed into the field does not fly the hero";
    EXPECT_EQ(f.field->text, "Zo\xC3\xAB");
    // The last character is the two bytes C3 AB; taking off just one would leave broken UTF-8 in
    // the field.
    f.typing.handle(key_down(KeyCode::Backspace));
    EXPECT_EQ(f.field->text, "Zo") << "Backspace takes off the whole last character";
    f.typing.handle(key_down(KeyCode::Return));
    EXPECT_EQ(f.typing.focused(), nullptr);

    // Return ended the typing above, so the field is focused again first to give the press outside
    // something to end.
    f.tap({10, 10});
    f.tap({500, 500});
    EXPECT_EQ(f.typing.focused(), nullptr) << "a press outside the field ends the typing";
    // The same tap focused the field before, so this flag is the only difference.
    f.field->interactable = false;
    f.tap({10, 10});
    EXPECT_EQ(f.typing.focused(), nullptr) << "a field that is not interactable takes no typing";
}

}  // namespace
