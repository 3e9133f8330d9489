// The on-screen touch controls as game code reads them: named axes, named buttons, emulated keys,
// pointer buttons with the pointer position, the device tilt and the pointer-cursor flag.
//
// Presses and releases are queued as they arrive and only become visible at begin_frame(), once per
// frame. From then until the next begin_frame() the went-down / went-up answers stay the same, so
// every physics step of a frame sees the same edges. A press and its release queued for the same
// frame (a tap) read as down that frame and up the next, so a tap is never invisible.
//
// Physics steps do not run every frame (at 60 frames a second and 50 steps one frame in six has
// none). So that code sampling input in its physics step never loses a tap, the edges of a frame
// that ran game time but no step carry over: inside the physics steps of the next frame that has
// any (told by the clock), went-down / went-up also answer for them. Frame code sees each edge in
// its own frame only. Frames with the game held (time scale 0) carry nothing: a tap on a pause
// panel does not reach the game after it.
//
// Axes, tilt and the cursor flag are plain values: they change when set and keep their value.
#pragma once
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "core/time.h"
#include "input/key_code.h"

namespace engine {

class Log;

class InputState {
public:
    // Pointer buttons: 0 primary (touch, left mouse), 1 secondary, 2 middle.
    static constexpr int kPointerButtons = 3;

    // Warnings about misuse (an unknown key name, a pointer button out of range, a non-finite value)
    // go here, once per distinct mistake. Without a log they are dropped.
    void set_log(Log* log) { log_ = log; }

    // Turns the events queued since the last call into this frame's held / went-down / went-up sets.
    // `carry`: the frame that ends here ran no physics step, but game time: its edges (and those it
    // carried) stay visible to the physics steps to come.
    void begin_frame(bool carry = false);
    // The clock that says whether a query comes from inside a physics step; none: never.
    void set_clock(const Time* time) { clock_ = time; }

    // --- Axes: 0 until set ---------------------------------------------------------------------
    float axis(std::string_view name) const;
    void set_axis(std::string_view name, float value);

    // --- Named buttons ("Jump"): any name; one never pressed reads as up ------------------------
    bool button(std::string_view name) const;
    bool button_down(std::string_view name) const;
    bool button_up(std::string_view name) const;
    void press_button(std::string_view name);
    void release_button(std::string_view name);

    // --- Emulated keys. By name, an unknown key reads as up (with a warning) -------------------
    bool key(KeyCode key) const { return control(key).held; }
    bool key_down(KeyCode key) const { return went_down(control(key)); }
    bool key_up(KeyCode key) const { return went_up(control(key)); }
    bool key(std::string_view name) const;
    bool key_down(std::string_view name) const;
    bool key_up(std::string_view name) const;
    void press_key(KeyCode key);
    void release_key(KeyCode key);
    // False (with a warning) when the name is not a key.
    bool press_key(std::string_view name);
    bool release_key(std::string_view name);
    // The back key of a phone arrives as Escape.
    bool back_key_down() const { return key_down(KeyCode::Escape); }

    // --- Pointer: positions in screen pixels, origin bottom-left -------------------------------
    bool pointer_button(int button) const;
    bool pointer_button_down(int button) const;
    bool pointer_button_up(int button) const;
    Vec2 pointer_position() const { return position_; }
    Vec2 previous_pointer_position() const { return previous_position_; }
    // How far the pointer moved between the previous frame and this one.
    Vec2 pointer_delta() const { return position_ - previous_position_; }
    void pointer_press(int button, Vec2 position);
    void pointer_move(Vec2 position);
    void pointer_release(int button, Vec2 position);

    // --- Device tilt: the accelerometer, in units of gravity -----------------------------------
    Vec3 acceleration() const { return acceleration_; }
    void set_tilt(Vec3 acceleration);

    // --- The system pointer cursor, shown until game code hides it ------------------------------
    bool cursor_visible() const { return cursor_visible_; }
    void set_cursor_visible(bool visible) { cursor_visible_ = visible; }

private:
    struct Control {
        bool held = false;
        bool down = false;             // went down this frame
        bool up = false;               // went up this frame
        bool release_pending = false;  // released in the frame it went down: goes up next frame
        bool carried_down = false, carried_up = false;  // edges of frames without a physics step
    };
    struct Event {
        Control* control = nullptr;  // null for a pure pointer move
        bool press = false;
        std::optional<Vec2> position;
    };

    static void next_frame(Control& c);
    bool in_step() const { return clock_ && clock_->in_physics_step(); }
    bool went_down(const Control& c) const { return c.down || (c.carried_down && in_step()); }
    bool went_up(const Control& c) const { return c.up || (c.carried_up && in_step()); }
    static void apply(Control& c, bool press);
    const Control& control(KeyCode key) const;
    const Control* named_button(std::string_view name) const;
    const Control* pointer(int button) const;
    const Control* key_by_name(std::string_view name) const;
    bool valid_pointer(int button) const;
    bool finite(Vec2 v, std::string_view what) const;
    void warn_once(const std::string& message) const;

    std::array<Control, kKeyCount> keys_{};
    std::map<std::string, Control, std::less<>> buttons_;  // nodes never move: events point at them
    std::array<Control, kPointerButtons> pointer_{};
    std::map<std::string, float, std::less<>> axes_;
    std::vector<Event> queue_;

    Vec2 position_, previous_position_;
    Vec3 acceleration_;
    bool cursor_visible_ = true;

    Log* log_ = nullptr;
    const Time* clock_ = nullptr;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
