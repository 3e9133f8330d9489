// What a person does at the window, turned into the input layer's touch controls: keys as the
// emulated keys, WASD and the arrows as the "Horizontal" and "Vertical" axes, mouse motion with the
// right button held as "Mouse X" / "Mouse Y", the wheel as "Mouse ScrollWheel", the left button as
// pointer 0 and every finger as a pointer of its own (the lowest free id, as phones number them),
// the right and middle buttons as pointer buttons 1 and 2, Escape as the back key. It knows nothing
// of SDL, so it is tested without a window.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/math.h"
#include "input/input_script.h"
#include "input/input_state.h"
#include "input/key_code.h"

namespace engine {

struct WindowEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        Wheel,
        FingerDown,
        FingerUp,
        FingerMove,
        FocusLost,
        Text
    };
    Type type = Type::MouseMove;
    KeyCode key = KeyCode::None;  // keys
    int button = 0;               // mouse: 0 left, 1 right, 2 middle
    Vec2 position;                // mouse and fingers: window pixels, origin top-left
    Vec2 motion;                  // mouse moves: pixels since the last event (y down)
    float wheel = 0;              // notches, positive away from the person
    int64_t finger = 0;           // fingers: the touch id
    std::array<char, 32> text{};  // typed text, UTF-8 (a text field takes it; the input layer does not)
};

class InputMapper {
public:
    // Axis units per pixel of mouse motion and per wheel notch.
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kWheelAxisPerNotch = 0.1f;

    explicit InputMapper(InputState& state) : state_(state) {}

    // Everything the mapper does to the input layer is an input-script action; a recorder set here
    // is told of each one as it is played (the action's time is left to the recorder).
    void set_recorder(std::function<void(const ScriptAction&)> recorder) { recorder_ = std::move(recorder); }

    // The window's height in pixels, to turn its top-left origin into the input layer's bottom-left.
    void set_window_height(int height) { height_ = height; }
    void handle(const WindowEvent& event);
    // Once a frame, after the frame's events: publishes the mouse and wheel axes gathered since the last
    // call (and zero again in a frame without motion, since axes keep their value).
    void end_events();

private:
    Vec2 to_screen(Vec2 window) const { return {window.x, static_cast<float>(height_) - window.y}; }
    void key(KeyCode key, bool down);
    void update_move_axes();
    void release_all();
    void emit(ScriptAction action);
    void pointer(ScriptActionKind kind, int id, Vec2 position);
    void mouse_button(int button, bool down);
    void axis(const char* name, float value);

    InputState& state_;
    std::function<void(const ScriptAction&)> recorder_;
    int height_ = 0;
    // The held state of the keys behind the move axes: A D W S Left Right Up Down.
    std::array<bool, 8> move_keys_{};
    std::array<bool, kKeyCount> keys_held_{};
    std::array<bool, InputState::kPointerButtons> mouse_held_{};
    // The touch id on each pointer (none: free); pointer 0 is also the mouse's while its left button is held.
    std::array<std::optional<int64_t>, InputState::kMaxPointers> fingers_{};
    int slot_of(int64_t finger) const;
    Vec2 look_motion_;
    float wheel_ = 0;
    bool look_axes_set_ = false, wheel_set_ = false;
};

}  // namespace engine
