// Input scripts: touch-control input written down ahead of time, so a headless run plays the game.
// One action a line, times in unscaled seconds since the start, never going backwards:
//
//   # comment (also after an action)
//   0.5  key down W            key up W        key tap W
//   1.0  axis Vertical 1       axis Mouse X -0.5       the axis keeps its value until changed
//   1.5  button down Jump      button up Jump  button tap Jump
//   2.0  pointer down 0 540 960    pointer move 0 600 900    pointer up 0 600 900
//        (the pointer id, one per finger, 0 to 9; pixels, origin bottom-left; a move without an id
//        is pointer 0's. A finger that no on-screen control owns presses pointer button 0)
//   2.2  mouse down 1          mouse up 1      an extra mouse button held on its own (1 right, 2 middle)
//   2.5  click Btn_Play                            press and release the UI button on that object
//   3.0  call Player FlyBtn    call Levels LoadLevels 5     (argument: a number, true/false or a word)
//   3.5  tilt 0.2 0 -1
//   4.0  quit
//
// A line `screen 1920x1080` before the first action says which screen the pointer positions were
// written for; played on another screen size they are scaled to it, axis by axis.
//
// A name with spaces may be written in double quotes ("Main Camera"); the axis, button and click
// names may also simply run on, since for them nothing else follows (or only the axis value).
// A tap goes down in the frame its time falls in and up in the next one.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "input/key_code.h"

namespace engine {

class InputState;

enum class ScriptActionKind {
    KeyDown,
    KeyUp,
    KeyTap,
    Axis,
    ButtonDown,
    ButtonUp,
    ButtonTap,
    PointerDown,
    PointerMove,
    PointerUp,
    MouseButtonDown,
    MouseButtonUp,
    Click,
    Call,
    Tilt,
    Quit,
};

struct ScriptAction {
    double time = 0;  // unscaled seconds since the start
    ScriptActionKind kind = ScriptActionKind::Quit;
    KeyCode key = KeyCode::None;          // key actions
    std::string name;                     // axis, button, or the object of click and call
    std::string operation;                // call
    std::optional<std::string> argument;  // call, as written
    float value = 0;                      // axis
    int pointer_id = 0;                   // pointer actions: which finger; mouse: which button
    Vec2 position;                        // pointer actions
    Vec3 tilt;                            // tilt
    int line = 0;                         // 1-based line in the script
};

struct InputScript {
    std::string file_name;
    std::vector<ScriptAction> actions;
    // Empty when the script is good; otherwise the first fault as "FILE:LINE: message".
    std::string error;
    Vec2 screen;  // the `screen` line's size; [0, 0] when the script has none
    bool ok() const { return error.empty(); }
};

InputScript parse_input_script(std::string_view text, std::string_view file_name);

// One action as a script line ("1.25 key down W"), with its time in seconds as given; parsing the
// line gives the action back. Names that need them are written in double quotes.
std::string format_script_action(const ScriptAction& action);
// A time as a script writes it: microseconds, trailing zeros dropped ("0.016667", "2.5", "0").
std::string format_script_time(double seconds);

// Plays one key, axis, button, pointer or tilt action into the state. False for click, call and quit,
// which are not input.
bool apply_input_action(const ScriptAction& action, InputState& state);
// An unreadable file is an error naming it ("FILE: cannot read the input script: ...").
InputScript load_input_script(const std::string& path);

// Plays a parsed script into an InputState. Click, call and quit are not input: they go to the
// callbacks, which the application sets (an unset one drops the action).
class InputScriptPlayer {
public:
    // Actions are due this close before their time, so that a frame clock summed from 1/60 s
    // steps still reaches "0.5" on frame 30.
    static constexpr double kTolerance = 1e-6;

    InputScriptPlayer() = default;
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

    // The screen the actions are played on: pointer positions of a script written for another
    // screen size are scaled to it.
    void set_screen(Vec2 size) { screen_ = size; }

    // Applies, in order, every action not yet applied whose time is at most `unscaled_time`.
    void apply_due(double unscaled_time, InputState& state);

    bool finished() const { return next_ >= script_.actions.size(); }
    const InputScript& script() const { return script_; }
    // The action being applied while a callback runs (null otherwise), and its "FILE:LINE".
    const ScriptAction* current() const { return current_; }
    std::string where(const ScriptAction& action) const;

    std::function<void(const std::string& object)> on_click;
    std::function<void(const std::string& object, const std::string& op, std::optional<std::string> arg)>
        on_call;
    std::function<void()> on_quit;
    // Told of every action once it has been played (a recording of the run copies them).
    std::function<void(const ScriptAction&)> on_applied;

private:
    void apply(const ScriptAction& action, InputState& state);

    InputScript script_;
    Vec2 screen_;
    size_t next_ = 0;
    const ScriptAction* current_ = nullptr;
};

}  // namespace engine
