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
// Pointers are fingers (and the mouse, which is pointer 0), each with its own id, position and
// edges. A pointer that nothing on screen owns is a raw press of pointer button 0 for game code (each
// such finger is a press of its own); once the pointer-events service gives it to an on-screen control
// or a widget that blocks touches (claim_pointer), it is that owner's alone until it is lifted.
//
// On-screen controls act in the pointer events of a frame, after sampling: their key, button and
// pointer-button presses (emulate_*) count at once, so the physics steps of that frame see them.
// They are held apart from the keyboard's and the script's presses of the same control, and a
// query answers for both: a key held on the keyboard stays held when an on-screen button lets go.
//
// Axes, tilt and the cursor flag are plain values: they change when set and keep their value.
#pragma once
#include <array>
#include <cstdint>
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
    bool key(KeyCode key) const { return held(control(key)); }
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

    // --- Pointer buttons, as game code reads them: 0 primary (touch, left mouse), 1, 2 ------------
    bool pointer_button(int button) const;
    bool pointer_button_down(int button) const;
    bool pointer_button_up(int button) const;
    // A pointer button pressed on its own (an extra mouse button), queued like a key.
    void press_pointer_button(int button);
    void release_pointer_button(int button);

    // --- Pointers: fingers and the mouse by id (0 .. kMaxPointers-1); screen pixels, origin
    // bottom-left ------------------------------------------------------------------------------
    static constexpr int kMaxPointers = 10;
    struct Pointer {
        int id = 0;
        bool held = false, down = false, up = false;  // the contact: pressed, went down, went up
        bool claimed = false;                         // owned by an on-screen control or a widget
        Vec2 position, delta;                         // delta: moved since the previous frame
    };
    void pointer_press(int id, Vec2 position);
    void pointer_move(int id, Vec2 position);
    void pointer_move(Vec2 position) { pointer_move(0, position); }
    void pointer_release(int id, Vec2 position);
    // One pointer as it stands this frame (an id out of range reads as never touched).
    Pointer pointer(int id) const;
    // Every pointer that is held or went up this frame, by id.
    std::vector<Pointer> pointers() const;
    // The pointer's contact belongs to an owner from now until it is lifted: it is no pointer-button
    // press for game code. Claiming a pointer that is not held does nothing.
    void claim_pointer(int id);
    // The primary pointer: the one held longest, or the last to move when none is held. Inside a
    // pointer hook (focus_pointer set), the pointer that hook is for.
    Vec2 pointer_position() const { return pointer_at(primary_id()).position; }
    Vec2 previous_pointer_position() const { return pointer_position() - pointer_delta(); }
    // How far that pointer moved between the previous frame and this one.
    Vec2 pointer_delta() const {
        return pointer_at(primary_id()).position - pointer_at(primary_id()).previous;
    }
    // The pointer the pointer-events service is dispatching for; -1: none.
    void focus_pointer(int id) { focus_ = id; }

    // --- On-screen controls: presses that count at once (see the top of this file) -------------
    void emulate_key(KeyCode key, bool held);
    void emulate_button(std::string_view name, bool held);
    void emulate_pointer_button(int button, bool held);
    // Lets go of everything the on-screen controls hold (their scene is gone).
    void release_emulated();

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
    // A control that both the devices (queued) and the on-screen controls (at once) press.
    struct Dual {
        Control device, screen;
    };
    struct PointerSlot {
        Control contact;
        Vec2 position, previous;
        bool claimed = false;
        uint64_t pressed_at = 0;  // order of presses, for the primary pointer
    };
    struct Event {
        Control* control = nullptr;  // null for a pure pointer move
        bool press = false;
        int pointer = -1;  // the pointer whose position (and contact) this is
        std::optional<Vec2> position;
    };

    static void next_frame(Control& c);
    bool in_step() const { return clock_ && clock_->in_physics_step(); }
    bool went_down(const Control& c) const { return c.down || (c.carried_down && in_step()); }
    bool went_up(const Control& c) const { return c.up || (c.carried_up && in_step()); }
    bool held(const Dual& d) const { return d.device.held || d.screen.held; }
    bool went_down(const Dual& d) const { return went_down(d.device) || went_down(d.screen); }
    bool went_up(const Dual& d) const { return went_up(d.device) || went_up(d.screen); }
    static void apply(Control& c, bool press);
    const Dual& control(KeyCode key) const;
    const Dual* named_button(std::string_view name) const;
    const Dual* pointer_button_control(int button) const;
    const Dual* key_by_name(std::string_view name) const;
    bool valid_pointer_button(int button) const;
    bool valid_pointer(int id, std::string_view what) const;
    bool finite(Vec2 v, std::string_view what) const;
    void warn_once(const std::string& message) const;
    int primary_id() const;
    struct Pos {
        Vec2 position, previous;
    };
    Pos pointer_at(int id) const {
        const PointerSlot& p = pointers_[id];
        return {p.position, p.previous};
    }
    // Unclaimed pointers acting as pointer button 0.
    template <class Pred>
    bool any_free(Pred pred) const;

    std::array<Dual, kKeyCount> keys_{};
    std::map<std::string, Dual, std::less<>> buttons_;  // nodes never move: events point at them
    std::array<Dual, kPointerButtons> pointer_buttons_{};
    std::array<PointerSlot, kMaxPointers> pointers_{};
    std::map<std::string, float, std::less<>> axes_;
    std::vector<Event> queue_;
    uint64_t presses_ = 0;
    int last_pointer_ = 0;  // the last pointer that had an event
    int focus_ = -1;

    Vec3 acceleration_;
    bool cursor_visible_ = true;

    Log* log_ = nullptr;
    const Time* clock_ = nullptr;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
