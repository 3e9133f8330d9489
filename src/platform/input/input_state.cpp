#include "input/input_state.h"

#include <cmath>

#include "core/log.h"

namespace engine {

namespace {

const std::string& quoted_key_hint() {
    static const std::string hint = std::string("(") + std::string(key_name_hint()) + ")";
    return hint;
}

}  // namespace

void InputState::next_frame(Control& c) {
    c.down = c.up = false;
    if (c.release_pending) {
        c.release_pending = false;
        c.held = false;
        c.up = true;
    }
}

void InputState::apply(Control& c, bool press) {
    if (press) {
        // A press after a same-frame release cancels it: the control is down again, and one frame
        // cannot show two went-down edges anyway.
        if (c.release_pending)
            c.release_pending = false;
        else if (!c.held)
            c.held = c.down = true;
        return;
    }
    if (!c.held || c.release_pending) return;
    if (c.down)
        c.release_pending = true;
    else {
        c.held = false;
        c.up = true;
    }
}

void InputState::begin_frame(bool carry) {
    auto advance = [carry](Control& c) {
        c.carried_down = carry && (c.carried_down || c.down);
        c.carried_up = carry && (c.carried_up || c.up);
        next_frame(c);
    };
    for (Control& c : keys_) advance(c);
    for (auto& [name, c] : buttons_) advance(c);
    for (Control& c : pointer_) advance(c);
    previous_position_ = position_;
    for (const Event& e : queue_) {
        if (e.position) position_ = *e.position;
        if (e.control) apply(*e.control, e.press);
    }
    queue_.clear();
}

// --- axes ----------------------------------------------------------------------------------------

float InputState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void InputState::set_axis(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        warn_once("input: axis \"" + std::string(name) + "\" ignored a value that is not a finite number");
        return;
    }
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else
        it->second = value;
}

// --- buttons -------------------------------------------------------------------------------------

const InputState::Control* InputState::named_button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

bool InputState::button(std::string_view name) const {
    const Control* c = named_button(name);
    return c && c->held;
}
bool InputState::button_down(std::string_view name) const {
    const Control* c = named_button(name);
    return c && went_down(*c);
}
bool InputState::button_up(std::string_view name) const {
    const Control* c = named_button(name);
    return c && went_up(*c);
}

void InputState::press_button(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Control{}).first;
    queue_.push_back({&it->second, true, std::nullopt});
}

void InputState::release_button(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) return;  // never pressed: nothing to release
    queue_.push_back({&it->second, false, std::nullopt});
}

// --- keys ----------------------------------------------------------------------------------------

const InputState::Control& InputState::control(KeyCode key) const {
    const int i = static_cast<int>(key);
    return keys_[i >= 0 && i < kKeyCount ? i : 0];  // None is never pressed
}

const InputState::Control* InputState::key_by_name(std::string_view name) const {
    if (auto key = key_from_name(name)) return &control(*key);
    warn_once("input: unknown key name \"" + std::string(name) + "\" " + quoted_key_hint());
    return nullptr;
}

bool InputState::key(std::string_view name) const {
    const Control* c = key_by_name(name);
    return c && c->held;
}
bool InputState::key_down(std::string_view name) const {
    const Control* c = key_by_name(name);
    return c && went_down(*c);
}
bool InputState::key_up(std::string_view name) const {
    const Control* c = key_by_name(name);
    return c && went_up(*c);
}

void InputState::press_key(KeyCode key) {
    const int i = static_cast<int>(key);
    if (i > 0 && i < kKeyCount) queue_.push_back({&keys_[i], true, std::nullopt});
}

void InputState::release_key(KeyCode key) {
    const int i = static_cast<int>(key);
    if (i > 0 && i < kKeyCount) queue_.push_back({&keys_[i], false, std::nullopt});
}

bool InputState::press_key(std::string_view name) {
    if (!key_by_name(name)) return false;
    press_key(*key_from_name(name));
    return true;
}

bool InputState::release_key(std::string_view name) {
    if (!key_by_name(name)) return false;
    release_key(*key_from_name(name));
    return true;
}

// --- pointer -------------------------------------------------------------------------------------

bool InputState::valid_pointer(int button) const {
    if (button >= 0 && button < kPointerButtons) return true;
    warn_once("input: pointer button " + std::to_string(button) + " does not exist (0, 1 or 2)");
    return false;
}

const InputState::Control* InputState::pointer(int button) const {
    return valid_pointer(button) ? &pointer_[button] : nullptr;
}

bool InputState::pointer_button(int button) const {
    const Control* c = pointer(button);
    return c && c->held;
}
bool InputState::pointer_button_down(int button) const {
    const Control* c = pointer(button);
    return c && went_down(*c);
}
bool InputState::pointer_button_up(int button) const {
    const Control* c = pointer(button);
    return c && went_up(*c);
}

bool InputState::finite(Vec2 v, std::string_view what) const {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    warn_once("input: " + std::string(what) + " ignored a position that is not finite");
    return false;
}

void InputState::pointer_press(int button, Vec2 position) {
    if (!valid_pointer(button) || !finite(position, "pointer press")) return;
    queue_.push_back({&pointer_[button], true, position});
}

void InputState::pointer_move(Vec2 position) {
    if (finite(position, "pointer move")) queue_.push_back({nullptr, false, position});
}

void InputState::pointer_release(int button, Vec2 position) {
    if (!valid_pointer(button) || !finite(position, "pointer release")) return;
    queue_.push_back({&pointer_[button], false, position});
}

// --- tilt ----------------------------------------------------------------------------------------

void InputState::set_tilt(Vec3 acceleration) {
    if (!std::isfinite(acceleration.x) || !std::isfinite(acceleration.y) || !std::isfinite(acceleration.z)) {
        warn_once("input: tilt ignored a value that is not finite");
        return;
    }
    acceleration_ = acceleration;
}

void InputState::warn_once(const std::string& message) const {
    if (!log_ || !warned_.insert(message).second) return;
    log_->warning(message);
}

}  // namespace engine
