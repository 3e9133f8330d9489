#include "vehicles/ThrottleUIController.h"

namespace game {

void PedalButton::on_pointer_down() {
    start_routine(wait_after_press());
    pressing = true;
}

void PedalButton::on_pointer_up() {
    pressing = false;
}

// Started with every press; it waits and ends with nothing after the wait.
engine::Routine PedalButton::wait_after_press() {
    co_await engine::wait_seconds(wait_);
}

void PedalButton::on_frame() {
    const float step = time().delta_time() * sensitivity;
    input += pressing ? step : -step;
    if (input < 0) {
        input = 0;
        // Every frame at rest clamps again: identical lines are counted, not repeated.
        if (logs_) engine().log().write_repeating(engine::LogLevel::Info, "low");
    } else if (input > 1) {
        input = 1;
        if (logs_) engine().log().write_repeating(engine::LogLevel::Info, "above");
    }
}

}  // namespace game
