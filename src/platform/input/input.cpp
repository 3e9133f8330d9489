/*
 * Connects an input script to the input state and to the handlers for clicks, calls and quitting.
 * Each sampling first lets the player apply the actions that are due, then begins the state's new
 * frame. Script handlers run inside that first step, through guarded(), which logs their
 * exceptions with the script line being played.
 */
#include "input/input.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "core/engine.h"

namespace engine {

Input::Input(Engine& engine) : engine_(engine) {
    state_.set_log(&engine.log());
    state_.set_clock(&engine.time());
    on_call = [this](const std::string& object, const std::string& op, std::optional<std::string> arg) {
        call_object(object, op, arg);
    };
    on_quit = [this] { engine_.app().quit(); };
}

void Input::play_script(InputScript script) {
    // A refused script returns before the player is replaced, so one already playing carries on.
    if (!script.ok()) {
        engine_.log().error(script.error + " (the input script is not played)");
        return;
    }
    player_.emplace(std::move(script));
    // The player calls through these members, so a handler set later still takes effect.
    player_->on_click = [this](const std::string& object) {
        guarded("click", [&] {
            if (on_click)
                on_click(object);
            else
                engine_.log().error(script_place() + ": click \"" + object +
                                    "\": nothing handles clicks in this run");
        });
    };
    player_->on_call = [this](const std::string& object, const std::string& op,
                              std::optional<std::string> arg) {
        guarded("call", [&] {
            if (on_call) on_call(object, op, arg);
        });
    };
    player_->on_quit = [this] {
        guarded("quit", [&] {
            if (on_quit) on_quit();
        });
    };
    player_->on_applied = [this](const ScriptAction& action) {
        if (on_script_action) on_script_action(action);
    };
}

std::string Input::script_place() const {
    // The player has a current action only while it applies one, so messages logged at other times
    // get an empty place.
    if (!player_ || !player_->current()) return "";
    return player_->where(*player_->current());
}

void Input::on_sample_input() {
    if (player_) {
        // The size must be set before apply_due(), which scales pointer positions to it, and is
        // read every frame so that a resized window is followed.
        player_->set_screen(Vec2(static_cast<float>(engine_.app().screen_width()),
                                 static_cast<float>(engine_.app().screen_height())));
        player_->apply_due(engine_.time().unscaled_time_precise(), state_);
    }
    // Both flags still describe the frame since the last sampling: true is passed when game time
    // ran but no physics step did. Only afterwards are they reset for the new frame, so this order
    // matters.
    state_.begin_frame(time_ran_ && !stepped_);
    stepped_ = false;
    time_ran_ = engine_.time().delta_time() > 0;
}

template <class F>
void Input::guarded(const char* what, F&& f) {
    // A handler that fails ends only its own line; the rest of the script plays on.
    try {
        f();
    } catch (const std::exception& e) {
        engine_.log().error(script_place() + ": " + what + ": " + e.what());
    } catch (...) {
        engine_.log().error(script_place() + ": " + what + ": unknown exception");
    }
}

void Input::call_object(const std::string& object, const std::string& op,
                        const std::optional<std::string>& arg) {
    GameObject* target = engine_.find(object);
    if (!target) {
        engine_.log().error(script_place() + ": call " + op + ": no active object named \"" + object + "\"");
        return;
    }
    engine_.send_message(*target, op, arg ? script_argument_value(*arg) : Value(), true);
}

Value script_argument_value(const std::string& argument) {
    if (argument == "true") return Value::of(true);
    if (argument == "false") return Value::of(false);
    // A leading plus reads as a number, as it does for the script's own numbers.
    const char* begin = argument.data() + (argument.size() > 1 && argument[0] == '+' ? 1 : 0);
    const char* end = argument.data() + argument.size();
    int64_t i = 0;
    // The whole word must be used up: "5" is an integer, "5.0" stops at the point and falls
    // through to the number below, and so does an integer too large for 64 bits.
    if (auto r = std::from_chars(begin, end, i); r.ec == std::errc() && r.ptr == end) return Value::of(i);
    double d = 0;
    if (auto r = std::from_chars(begin, end, d); r.ec == std::errc() && r.ptr == end && std::isfinite(d))
        return Value::of(d);
    // Words such as "inf" and "nan" also end up here as text, because the check above accepts
    // finite numbers only.
    return Value::of(argument);
}

}  // namespace engine
