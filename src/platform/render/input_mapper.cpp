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
            mouse_held_[e.button] = true;
            return pointer(ScriptActionKind::PointerDown, e.button, to_screen(e.position));
        case T::MouseUp:
            if (e.button < 0 || e.button >= InputState::kPointerButtons || !mouse_held_[e.button]) return;
            mouse_held_[e.button] = false;
            return pointer(ScriptActionKind::PointerUp, e.button, to_screen(e.position));
        case T::MouseMove:
            if (mouse_held_[kRightButton]) look_motion_ += e.motion;
            if (!finger_) pointer(ScriptActionKind::PointerMove, 0, to_screen(e.position));
            return;
        case T::Wheel:
            wheel_ += e.wheel;
            return;
        case T::FingerDown:
            if (finger_) return;  // one pointer: later fingers go unseen until the first lifts
            finger_ = e.finger;
            return pointer(ScriptActionKind::PointerDown, 0, to_screen(e.position));
        case T::FingerMove:
            if (finger_ == e.finger) pointer(ScriptActionKind::PointerMove, 0, to_screen(e.position));
            return;
        case T::FingerUp:
            if (finger_ != e.finger) return;
            finger_.reset();
            return pointer(ScriptActionKind::PointerUp, 0, to_screen(e.position));
        case T::FocusLost:
            return release_all();
        case T::Text:
            return;
    }
}

void InputMapper::key(KeyCode k, bool down) {
    const int index = static_cast<int>(k);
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
    axis("Horizontal", held(1, 5) - held(0, 4));
    axis("Vertical", held(2, 6) - held(3, 7));
}

void InputMapper::end_events() {
    const bool look = look_motion_.x != 0 || look_motion_.y != 0;
    if (look || look_axes_set_) {
        axis("Mouse X", look_motion_.x * kMouseAxisPerPixel);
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

void InputMapper::pointer(ScriptActionKind kind, int button, Vec2 position) {
    ScriptAction a;
    a.kind = kind;
    a.pointer_button = button;
    a.position = pointer_at_ = position;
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
    for (int k = 0; k < kKeyCount; ++k)
        if (keys_held_[k]) key(static_cast<KeyCode>(k), false);
    for (int b = 0; b < InputState::kPointerButtons; ++b)
        if (mouse_held_[b]) {
            mouse_held_[b] = false;
            pointer(ScriptActionKind::PointerUp, b, pointer_at_);
        }
    if (finger_) {
        finger_.reset();
        pointer(ScriptActionKind::PointerUp, 0, pointer_at_);
    }
    look_motion_ = {};
}

}  // namespace engine
