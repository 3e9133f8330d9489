// Game time. Frames are numbered from 0; time() during frame n is the scaled time of frames 0..n-1.
// Inside a physics step delta_time() is the fixed step, so per-step arithmetic reads one query.
#pragma once
#include <algorithm>
#include <cstdint>

namespace engine {

// The physics step of a run that names none, in seconds.
inline constexpr double kDefaultFixedStep = 0.02;

class Time {
public:
    float delta_time() const {
        return in_physics_ ? static_cast<float>(fixed_step_) : static_cast<float>(delta_);
    }
    float unscaled_delta_time() const { return static_cast<float>(unscaled_delta_); }
    float fixed_delta_time() const { return static_cast<float>(fixed_step_); }
    void set_fixed_delta_time(double step) { fixed_step_ = step > 0 ? step : fixed_step_; }
    float time() const { return static_cast<float>(time_); }
    double time_precise() const { return time_; }
    float unscaled_time() const { return static_cast<float>(unscaled_time_); }
    double unscaled_time_precise() const { return unscaled_time_; }
    int64_t frame_count() const { return frame_; }
    float time_scale() const { return time_scale_; }
    void set_time_scale(float scale) { time_scale_ = scale >= 0 ? scale : 0; }
    bool in_physics_step() const { return in_physics_; }
    // How far scaled time has run from the last physics step towards the next one, 0 to 1.
    float physics_step_fraction() const {
        return fixed_step_ > 0 ? static_cast<float>(std::min(1.0, physics_accumulator_ / fixed_step_)) : 0.0f;
    }

private:
    friend class Engine;
    double delta_ = 0, unscaled_delta_ = 0, fixed_step_ = kDefaultFixedStep;
    double time_ = 0, unscaled_time_ = 0, physics_accumulator_ = 0;
    int64_t frame_ = 0;
    float time_scale_ = 1;
    bool in_physics_ = false;
};

}  // namespace engine
