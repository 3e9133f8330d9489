// On-screen touch controls: widgets that turn fingers into the input game code reads. Each sits on a
// UI object with a UiRect (the area it answers in) and takes every finger that lands there, so that
// finger is no raw pointer press (see pointer_events.h). They write the input state during the
// pointer events of a frame, before the physics steps, so a press is seen by that frame's steps.
//
//   VirtualStick  a thumb stick: the finger's offset from the centre, within `radius`, is two axes
//   LookPad       a screen area: a drag is the look axes, a two-finger pinch the scroll axis
//   TouchButton   a key, a named button and/or a pointer button held while a finger is on it
//
// Lengths are reference pixels of the control's canvas (screen pixels on a canvas without a
// reference size), so a layout feels the same on every screen. Disabling a control (its control set
// hidden) lets go of everything it holds.
#pragma once
#include <array>
#include <string>

#include "core/component.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/registry.h"
#include "input/input_state.h"

namespace engine {

class UiRect;

// What the pointer-events service hands a control: the fingers that landed on it, every frame while
// they are held (moved or not), and their release. A finger stays the control's when it slides away.
class TouchControl : public Component {
public:
    virtual void touch_began(const InputState::Pointer&) {}
    virtual void touch_held(const InputState::Pointer&) {}
    virtual void touch_ended(const InputState::Pointer&) {}

protected:
    InputState& input() const;
    // Screen pixels per reference pixel of the control's canvas.
    float reference_scale() const;
    // The control's own rectangle on screen (empty without a UiRect).
    bool inside(Vec2 screen) const;
    Vec2 centre() const;
    Vec2 size() const;  // screen pixels
    void on_disabled() override { let_go(); }
    virtual void let_go() {}
};

class VirtualStick : public TouchControl {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 0;       // reference pixels of full deflection; 0: half the rectangle's smaller side
    float deadZone = 0.1f;  // fraction of the radius (0..1) that reads as 0; beyond it the axes ramp to 1
    bool recentre = false;  // the centre moves to where the finger lands instead of the rectangle's
    Ref<UiRect> knob;       // optional: placed at the finger's offset (clamped to the radius)

    // This frame's axes (also written to the input), each in -1..1.
    Vec2 value;

    static void describe(Describe<VirtualStick>& d);

    void touch_began(const InputState::Pointer& p) override;
    void touch_held(const InputState::Pointer& p) override;
    void touch_ended(const InputState::Pointer& p) override;

protected:
    void let_go() override;

private:
    void follow(Vec2 screen);
    float radius_px() const;

    int finger_ = -1;
    Vec2 origin_;  // screen pixels: the centre the offset is measured from
};

class LookPad : public TouchControl {
public:
    std::string horizontalAxis = "Mouse X";
    std::string verticalAxis = "Mouse Y";
    std::string scrollAxis = "Mouse ScrollWheel";
    Vec2 sensitivity{0.1f, 0.1f};     // axis units per reference pixel dragged in one frame (x, y)
    float pinchSensitivity = 0.005f;  // scroll units per reference pixel the two fingers spread apart

    static void describe(Describe<LookPad>& d);

    void touch_began(const InputState::Pointer& p) override;
    void touch_held(const InputState::Pointer& p) override;
    void touch_ended(const InputState::Pointer& p) override;

protected:
    void let_go() override;

private:
    void update();
    void write(Vec2 look, float scroll);

    std::array<int, 2> fingers_{-1, -1};  // the first two fingers on the pad; more are ignored
};

class TouchButton : public TouchControl {
public:
    KeyCode key = KeyCode::None;  // an emulated key (None: none)
    std::string button;           // a named button ("Jump"; empty: none)
    int pointerButton = -1;       // an emulated pointer button (0, 1 or 2; -1: none)

    // A finger is on the button now (sliding off lets go; sliding back on presses again).
    bool held = false;

    static void describe(Describe<TouchButton>& d);

    void touch_began(const InputState::Pointer& p) override;
    void touch_held(const InputState::Pointer& p) override;
    void touch_ended(const InputState::Pointer& p) override;

protected:
    void let_go() override;

private:
    void set_finger(int id, bool on);
    void set_held(bool on);

    unsigned fingers_ = 0;  // bit per finger that is on the button
};

}  // namespace engine
