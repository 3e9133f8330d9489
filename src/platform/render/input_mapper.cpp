/*
 * Turns window events into input-script actions and plays each one into the input state, then
 * shows it to the recorder if one is set. Keys, buttons and fingers are kept as held states, so a
 * press or release passes on only when it changes something. Mouse motion and wheel turns are
 * summed over the frame and written as axes by end_events(), which has to follow the frame's last
 * event. Losing focus releases whatever is still held.
 */
#include "render/input_mapper.h"

namespace engine {

namespace {
constexpr KeyCode kMoveKeys[8] = {KeyCode::A,       KeyCode::D,         KeyCode::W,
                                  KeyCode::S,       KeyCode::LeftArrow, KeyCode::RightArrow,
                                  KeyCode::UpArrow, KeyCode::DownArrow};
constexpr int kRightButton = 1;
}  // namespace

void InputMapper::handle(const WindowEvent& e) {
    using T = WindowEvent::Type;
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp:
            return key(e.key, e.type == T::KeyDown);
        case T::MouseDown:
            if (e.button < 0 || e.button >= InputState::kPointerButtons || mouse_held_[e.button]) return;
            // mouse_held_[0] stays false, so the matching MouseUp is dropped as well and the
            // finger's pointer is not lifted by it.
            if (e.button == 0 && fingers_[0]) return;  // a finger holds pointer 0
            mouse_held_[e.button] = true;
            if (e.button != 0) return mouse_button(e.button, true);
            return pointer(ScriptActionKind::PointerDown, 0, to_screen(e.position));
        case T::MouseUp:
            if (e.button < 0 || e.button >= InputState::kPointerButtons || !mouse_held_[e.button]) return;
            mouse_held_[e.button] = false;
            if (e.button != 0) return mouse_button(e.button, false);
            return pointer(ScriptActionKind::PointerUp, 0, to_screen(e.position));
        case T::MouseMove:
            if (mouse_held_[kRightButton]) look_motion_ += e.motion;
            // While a finger holds pointer 0, the mouse must not drag it about.
            if (!fingers_[0]) pointer(ScriptActionKind::PointerMove, 0, to_screen(e.position));
            return;
        case T::Wheel:
            wheel_ += e.wheel;
            return;
        case T::FingerDown: {
            if (slot_of(e.finger) >= 0) return;
            int slot = -1;
            // With the left button down, pointer 0 belongs to the mouse and the search starts at
            // 1; otherwise the first finger gets 0.
            for (int i = mouse_held_[0] ? 1 : 0; i < InputState::kMaxPointers && slot < 0; ++i)
                if (!fingers_[i]) slot = i;
            if (slot < 0) return;  // more fingers than pointers: the extra ones go unseen
            fingers_[slot] = e.finger;
            return pointer(ScriptActionKind::PointerDown, slot, to_screen(e.position));
        }
        case T::FingerMove:
            if (int slot = slot_of(e.finger); slot >= 0)
                pointer(ScriptActionKind::PointerMove, slot, to_screen(e.position));
            return;
        case T::FingerUp: {
            const int slot = slot_of(e.finger);
            if (slot < 0) return;
            fingers_[slot].reset();
            return pointer(ScriptActionKind::PointerUp, slot, to_screen(e.position));
        }
        case T::FocusLost:
            return release_all();
        case T::Text:
            return;
    }
}

// A free slot holds an empty optional, which equals no touch id; -1 means the finger has no
// pointer.
int InputMapper::slot_of(int64_t finger) const {
    for (int i = 0; i < InputState::kMaxPointers; ++i)
        if (fingers_[i] == finger) return i;
    return -1;
}

void InputMapper::key(KeyCode k, bool down) {
    const int index = static_cast<int>(k);
    // The held check swallows the window's key repeats: a second KeyDown without a KeyUp between
    // them does nothing.
    if (k == KeyCode::None || index < 0 || index >= kKeyCount || keys_held_[index] == down) return;
    keys_held_[index] = down;
    ScriptAction a;
    a.kind = down ? ScriptActionKind::KeyDown : ScriptActionKind::KeyUp;
    a.key = k;
    emit(std::move(a));
    for (int i = 0; i < 8; ++i)
        if (kMoveKeys[i] == k && move_keys_[i] != down) {
            move_keys_[i] = down;
            update_move_axes();
        }
}

// Only a change of the move keys writes the axes, so an input script's axis values survive a
// keyboard left alone.
void InputMapper::update_move_axes() {
    auto held = [&](int a, int b) { return move_keys_[a] || move_keys_[b] ? 1.0f : 0.0f; };
    // Two keys for one direction count once: D and Right together give 1, and letting go of one
    // leaves 1. A with D gives 1 - 1 = 0.
    axis("Horizontal", held(1, 5) - held(0, 4));
    axis("Vertical", held(2, 6) - held(3, 7));
}

void InputMapper::end_events() {
    const bool look = look_motion_.x != 0 || look_motion_.y != 0;
    // The flag makes one extra write after the motion ends. Moving 30 pixels right writes "Mouse
    // X" 3, the next still frame writes 0, and later still frames write nothing.
    if (look || look_axes_set_) {
        axis("Mouse X", look_motion_.x * kMouseAxisPerPixel);
        // Window y grows downwards, so the sign is turned to make an upward move positive.
        axis("Mouse Y", -look_motion_.y * kMouseAxisPerPixel);
        look_axes_set_ = look;
    }
    if (wheel_ != 0 || wheel_set_) {
        axis("Mouse ScrollWheel", wheel_ * kWheelAxisPerNotch);
        wheel_set_ = wheel_ != 0;
    }
    look_motion_ = {};
    wheel_ = 0;
}

void InputMapper::emit(ScriptAction action) {
    apply_input_action(action, state_);
    if (recorder_) recorder_(action);
}

void InputMapper::pointer(ScriptActionKind kind, int id, Vec2 position) {
    ScriptAction a;
    a.kind = kind;
    a.pointer_id = id;
    a.position = position;
    emit(std::move(a));
}

void InputMapper::mouse_button(int button, bool down) {
    ScriptAction a;
    a.kind = down ? ScriptActionKind::MouseButtonDown : ScriptActionKind::MouseButtonUp;
    a.pointer_id = button;
    emit(std::move(a));
}

void InputMapper::axis(const char* name, float value) {
    ScriptAction a;
    a.kind = ScriptActionKind::Axis;
    a.name = name;
    a.value = value;
    emit(std::move(a));
}

// A window that loses focus never sees the releases, so nothing may stay held.
void InputMapper::release_all() {
    // Going through key() also clears the move axes and tells the recorder.
    for (int k = 0; k < kKeyCount; ++k)
        if (keys_held_[k]) key(static_cast<KeyCode>(k), false);
    for (int b = 0; b < InputState::kPointerButtons; ++b)
        if (mouse_held_[b]) {
            mouse_held_[b] = false;
            // Losing focus brings no position, so the pointer lifts where the input state last had
            // it.
            if (b == 0)
                pointer(ScriptActionKind::PointerUp, 0, state_.pointer(0).position);
            else
                mouse_button(b, false);
        }
    for (int i = 0; i < InputState::kMaxPointers; ++i)
        if (fingers_[i]) {
            fingers_[i].reset();
            pointer(ScriptActionKind::PointerUp, i, state_.pointer(i).position);
        }
    look_motion_ = {};
}

}  // namespace engine
