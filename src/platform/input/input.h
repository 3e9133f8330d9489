// The input service: the touch-controls state that game code reads, sampled once a frame (frame
// step 2), and the input script of a headless run that feeds it.
//
//   auto& input = engine().service<engine::Input>();
//   if (input.key_down(engine::KeyCode::Z)) ...      if (input.button_down("Jump")) ...
//   float h = input.axis("Horizontal");
//
// Presses that arrive during a frame (from a script, a window or game code) take effect at the next
// sampling; see input_state.h for the edge rules.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/service.h"
#include "core/value.h"
#include "input/input_script.h"
#include "input/input_state.h"

namespace engine {

class Engine;

class Input : public Service {
public:
    explicit Input(Engine& engine);

    InputState& state() { return state_; }
    const InputState& state() const { return state_; }

    float axis(std::string_view name) const { return state_.axis(name); }
    bool button(std::string_view name) const { return state_.button(name); }
    bool button_down(std::string_view name) const { return state_.button_down(name); }
    bool button_up(std::string_view name) const { return state_.button_up(name); }
    bool key(KeyCode k) const { return state_.key(k); }
    bool key_down(KeyCode k) const { return state_.key_down(k); }
    bool key_up(KeyCode k) const { return state_.key_up(k); }
    bool key(std::string_view name) const { return state_.key(name); }
    bool key_down(std::string_view name) const { return state_.key_down(name); }
    bool key_up(std::string_view name) const { return state_.key_up(name); }
    bool back_key_down() const { return state_.back_key_down(); }
    bool pointer_button(int b) const { return state_.pointer_button(b); }
    bool pointer_button_down(int b) const { return state_.pointer_button_down(b); }
    bool pointer_button_up(int b) const { return state_.pointer_button_up(b); }
    Vec2 pointer_position() const { return state_.pointer_position(); }
    Vec2 pointer_delta() const { return state_.pointer_delta(); }
    Vec3 acceleration() const { return state_.acceleration(); }
    bool cursor_visible() const { return state_.cursor_visible(); }
    void set_cursor_visible(bool visible) { state_.set_cursor_visible(visible); }

    // Plays `script` from now on, replacing any other; its times count from the start of the run.
    // A script that failed to parse is refused with its error in the log.
    void play_script(InputScript script);
    const InputScriptPlayer* script_player() const { return player_ ? &*player_ : nullptr; }

    // Where a script's click, call and quit lines go. They may be replaced at any time.
    // on_click belongs to the UI's pointer-events service, which presses the named button; unset
    // (no UI in this run), a click is an error line. call sends the operation as a named message to
    // the active object of that name, which must have a receiver; quit quits the application.
    std::function<void(const std::string& object)> on_click;
    std::function<void(const std::string& object, const std::string& op, std::optional<std::string> arg)>
        on_call;
    std::function<void()> on_quit;
    // Told of every script action once it has been played, in the frame it was played in.
    std::function<void(const ScriptAction&)> on_script_action;

    // "FILE:LINE" of the script line being played, for messages of the handlers above ("" outside).
    std::string script_place() const;

    void on_sample_input() override;
    void on_physics_step(float) override { stepped_ = true; }

private:
    void call_object(const std::string& object, const std::string& op, const std::optional<std::string>& arg);
    template <class F>
    void guarded(const char* what, F&& f);

    Engine& engine_;
    InputState state_;
    std::optional<InputScriptPlayer> player_;
    bool stepped_ = false;   // the frame being sampled for ran a physics step
    bool time_ran_ = false;  // ... or game time at all
};

// A script argument as a value: true/false, an integer, a number, or else the word itself.
Value script_argument_value(const std::string& argument);

}  // namespace engine
