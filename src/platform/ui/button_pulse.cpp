#include "ui/button_pulse.h"

#include <cmath>

#include "core/engine.h"

namespace engine {

void ButtonPulse::describe(Describe<ButtonPulse>& d) {
    d.field("amplitude", &ButtonPulse::amplitude).field("period", &ButtonPulse::period);
    d.property<bool>(
        "enabled", [](const ButtonPulse& p) { return p.enabled(); },
        [](ButtonPulse& p, const bool& on) { p.set_enabled(on); });
}

void ButtonPulse::on_enabled() {
    rest_scale_ = object().local_scale();
    phase_ = 0;
}

void ButtonPulse::on_disabled() {
    // Careful: the object may be on its way out; its scale is still ours to restore.
    object().set_local_scale(rest_scale_);
}

void ButtonPulse::on_frame() {
    if (period <= 0) return;
    phase_ = std::fmod(phase_ + time().unscaled_delta_time() / period, 1.0);
    float swell = 1 + amplitude * 0.5f * (1 - std::cos(static_cast<float>(phase_) * 2 * kPi));
    object().set_local_scale(rest_scale_ * swell);
}

}  // namespace engine
