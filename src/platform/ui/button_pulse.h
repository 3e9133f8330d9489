// ButtonPulse: makes a widget breathe (its scale swells and shrinks about its resting scale) while the
// component is enabled; disabling it puts the resting scale back. It runs on unscaled time, so a button
// on a paused screen keeps pulsing.
#pragma once
#include "core/component.h"
#include "core/math.h"
#include "core/registry.h"

namespace engine {

class ButtonPulse : public Component {
public:
    float amplitude = 0.1f;  // fraction of the resting scale added at the peak
    float period = 1;        // seconds for one swell and shrink

    static void describe(Describe<ButtonPulse>& d);

protected:
    void on_enabled() override;
    void on_disabled() override;
    void on_frame() override;

private:
    Vec3 rest_scale_ = Vec3::one();
    double phase_ = 0;
};

}  // namespace engine
