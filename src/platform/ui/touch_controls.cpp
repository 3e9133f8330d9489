/*
 * Turns the fingers resting on a widget into axes, keys and buttons in the shared input state.
 * Each control remembers the ids of its fingers from touch_began to touch_ended and writes the
 * input as they move. let_go() ends this early when the control is disabled: it forgets the
 * fingers and clears what they had set, so nothing stays pressed or deflected.
 */
#include "ui/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "input/input.h"
#include "ui/canvas.h"
#include "ui/pointer_events.h"
#include "ui/ui_rect.h"

namespace engine {

// --- TouchControl --------------------------------------------------------------------------------

InputState& TouchControl::input() const {
    return engine().service<Input>().state();
}

float TouchControl::reference_scale() const {
    const UiRect* rect = get_component<UiRect>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    const float scale = canvas ? canvas->scale_factor() : 1.0f;
    // Callers divide by this, so it never returns zero or less.
    return scale > 0 ? scale : 1.0f;
}

bool TouchControl::inside(Vec2 screen) const {
    const UiRect* rect = get_component<UiRect>();
    return rect && rect->contains_screen_point(screen);
}

Vec2 TouchControl::centre() const {
    const UiRect* rect = get_component<UiRect>();
    return rect ? rect->screen_rect().center() : Vec2();
}

Vec2 TouchControl::size() const {
    const UiRect* rect = get_component<UiRect>();
    return rect ? rect->screen_rect().size : Vec2();
}

// --- VirtualStick --------------------------------------------------------------------------------

void VirtualStick::describe(Describe<VirtualStick>& d) {
    d.field("horizontalAxis", &VirtualStick::horizontalAxis)
        .field("verticalAxis", &VirtualStick::verticalAxis)
        .field("radius", &VirtualStick::radius)
        .field("deadZone", &VirtualStick::deadZone)
        .field("recentre", &VirtualStick::recentre)
        .field("knob", &VirtualStick::knob)
        .field("value", &VirtualStick::value);
}

float VirtualStick::radius_px() const {
    const Vec2 s = size();
    // With radius 0, a 200 x 300 pixel rectangle gives 100.
    const float r = radius > 0 ? radius * reference_scale() : std::min(s.x, s.y) * 0.5f;
    return std::max(r, 1.0f);  // a stick squeezed to nothing still answers without dividing by 0
}

void VirtualStick::touch_began(const InputState::Pointer& p) {
    if (finger_ >= 0) return;  // one thumb per stick; a second finger is only kept off the world
    finger_ = p.id;
    // Fixed for the whole press. With `recentre` the first offset is zero, so the stick starts at
    // rest wherever the thumb lands.
    origin_ = recentre ? p.position : centre();
    follow(p.position);
}

void VirtualStick::touch_held(const InputState::Pointer& p) {
    // After let_go() finger_ is -1, so a finger that is still down no longer moves the stick.
    if (p.id == finger_) follow(p.position);
}

void VirtualStick::touch_ended(const InputState::Pointer& p) {
    if (p.id == finger_) let_go();
}

// Offset, length and dead zone are fractions of the radius. With radius 100 and dead zone 0.1, a
// finger 55 pixels to the right has m = 0.55 and reads (0.55 - 0.1) / 0.9 = 0.5.
void VirtualStick::follow(Vec2 screen) {
    const float r = radius_px();
    Vec2 offset = (screen - origin_) * (1.0f / r);
    const float m = offset.length();
    // Only the offset is shortened; m keeps the true length, which is why the ramp below caps it
    // at 1 again.
    if (m > 1) offset = offset * (1.0f / m);
    // Staying below 1 keeps the divisor 1 - dz above zero.
    const float dz = std::clamp(deadZone, 0.0f, 0.99f);
    // The `<=` also catches a finger exactly on the origin when the dead zone is 0, where the ramp
    // would divide by zero.
    value = m <= dz ? Vec2() : offset * ((std::min(m, 1.0f) - dz) / ((1 - dz) * std::min(m, 1.0f)));
    input().set_axis(horizontalAxis, value.x);
    input().set_axis(verticalAxis, value.y);
    // Uses the offset before the dead zone, so the knob follows even small moves. The origin's
    // distance from the centre is added for `recentre`, and the sum goes from screen to reference
    // pixels.
    if (knob) knob->position = (origin_ - centre() + offset * r) * (1.0f / reference_scale());
}

void VirtualStick::let_go() {
    // An idle stick leaves the axes alone, since another control may be writing the same ones.
    if (finger_ < 0) return;
    finger_ = -1;
    value = Vec2();
    input().set_axis(horizontalAxis, 0);
    input().set_axis(verticalAxis, 0);
    if (knob) knob->position = Vec2();
}

// --- LookPad -------------------------------------------------------------------------------------

void LookPad::describe(Describe<LookPad>& d) {
    d.field("horizontalAxis", &LookPad::horizontalAxis)
        .field("verticalAxis", &LookPad::verticalAxis)
        .field("scrollAxis", &LookPad::scrollAxis)
        .field("sensitivity", &LookPad::sensitivity)
        .field("pinchSensitivity", &LookPad::pinchSensitivity);
}

void LookPad::touch_began(const InputState::Pointer& p) {
    // Takes the first free slot; a third finger finds none and is not recorded.
    for (int& f : fingers_)
        if (f < 0) {
            f = p.id;
            break;
        }
    update();
}

void LookPad::touch_held(const InputState::Pointer&) {
    update();
}

void LookPad::touch_ended(const InputState::Pointer& p) {
    for (int& f : fingers_)
        if (f == p.id) f = -1;
    // Keeps the first slot filled while any finger is left: {-1, 3} becomes {3, -1}. update() and
    // let_go() test only that slot to see whether the pad is idle.
    if (fingers_[0] < 0) std::swap(fingers_[0], fingers_[1]);
    if (fingers_[0] < 0)
        write(Vec2(), 0);
    else
        update();
}

// Recomputed from the fingers as they stand, so it gives the same answer however often a frame asks.
void LookPad::update() {
    const float per_ref = 1.0f / reference_scale();
    if (fingers_[0] < 0) return;
    const InputState::Pointer a = input().pointer(fingers_[0]);
    if (fingers_[1] < 0) {
        const Vec2 d = a.delta * per_ref;
        // At scale 2, a 30 pixel drag is 15 reference pixels, or 1.5 axis units at sensitivity
        // 0.1.
        write(Vec2(d.x * sensitivity.x, d.y * sensitivity.y), 0);
        return;
    }
    // Two fingers pinch: spreading them apart scrolls up (zooms in); the look rests meanwhile.
    const InputState::Pointer b = input().pointer(fingers_[1]);
    const float now = Vec2::distance(a.position, b.position);
    // Taking off each finger's delta gives its previous position, so no distance has to be stored
    // between frames.
    const float before = Vec2::distance(a.position - a.delta, b.position - b.delta);
    // Going from 200 to 220 pixels apart at scale 2 gives 20 * 0.5 * 0.005 = 0.05.
    write(Vec2(), (now - before) * per_ref * pinchSensitivity);
}

void LookPad::write(Vec2 look, float scroll) {
    input().set_axis(horizontalAxis, look.x);
    input().set_axis(verticalAxis, look.y);
    input().set_axis(scrollAxis, scroll);
}

void LookPad::let_go() {
    if (fingers_[0] < 0) return;
    fingers_ = {-1, -1};
    write(Vec2(), 0);
}

// --- TouchButton ---------------------------------------------------------------------------------

void TouchButton::describe(Describe<TouchButton>& d) {
    d.field("key", &TouchButton::key)
        .field("button", &TouchButton::button)
        .field("pointerButton", &TouchButton::pointerButton)
        .field("held", &TouchButton::held);
}

void TouchButton::touch_began(const InputState::Pointer& p) {
    set_finger(p.id, true);
}

void TouchButton::touch_held(const InputState::Pointer& p) {
    // Checked again every frame, which is what releases the button when the finger slides off and
    // presses it when it returns.
    set_finger(p.id, inside(p.position));
}

void TouchButton::touch_ended(const InputState::Pointer& p) {
    set_finger(p.id, false);
}

void TouchButton::set_finger(int id, bool on) {
    if (id < 0 || id >= InputState::kMaxPointers) return;
    const unsigned bit = 1u << id;
    // Fingers 0 and 2 make 5; lifting finger 0 leaves 4, so the button stays held until the last
    // one is gone.
    fingers_ = on ? fingers_ | bit : fingers_ & ~bit;
    set_held(fingers_ != 0);
}

void TouchButton::set_held(bool on) {
    // touch_held() comes here every frame; only a change may pass, so each press or release is
    // emulated once.
    if (on == held) return;
    held = on;
    InputState& in = input();
    if (key != KeyCode::None) in.emulate_key(key, on);
    if (!button.empty()) in.emulate_button(button, on);
    if (pointerButton >= 0) in.emulate_pointer_button(pointerButton, on);
}

void TouchButton::let_go() {
    // Drops every finger at once, so the release does not wait for each to lift.
    fingers_ = 0;
    set_held(false);
}

}  // namespace engine
