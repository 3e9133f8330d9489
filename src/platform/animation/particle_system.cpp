/*
 * Keeps an effect as a flag and a start time. start() stamps the scaled clock, and is_playing()
 * and elapsed() compare the clock with that stamp when asked, so there is no per-frame update.
 * play() and stop() act on this system or on those found in its object's subtree, and disabling
 * the component clears the flag.
 */
#include "animation/particle_system.h"

#include <cmath>

#include "core/engine.h"

namespace engine {

namespace {
constexpr double kTimeTolerance = 1e-6;  // scaled time summed from frame deltas drifts by far less
}

void ParticleSystem::describe(Describe<ParticleSystem>& d) {
    d.field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnStart", &ParticleSystem::play_on_start)
        .field("sortOrder", &ParticleSystem::sort_order);
    d.op("Play", [](ParticleSystem& p) { p.play(); });
    d.op("Stop", [](ParticleSystem& p) { p.stop(); });
}

void ParticleSystem::play(bool with_children) {
    if (!with_children) return start();
    for (ParticleSystem* p : object().get_components_in_children<ParticleSystem>()) p->start();
}

void ParticleSystem::stop(bool with_children) {
    if (!with_children) {
        playing_ = false;
        return;
    }
    for (ParticleSystem* p : object().get_components_in_children<ParticleSystem>(true)) p->playing_ = false;
}

void ParticleSystem::start() {
    // Asks is_playing() instead of the flag, because playing_ stays true after a timed play runs
    // out and would block the next one.
    if (!is_active_and_enabled() || is_playing()) return;
    playing_ = true;
    started_at_ = time().time_precise();
}

bool ParticleSystem::is_playing() const {
    if (!playing_) return false;
    if (loop) return true;
    // A NaN or infinite duration counts as 0, so such a play is over at once.
    double d = std::isfinite(duration) ? duration : 0.0;
    return time().time_precise() + kTimeTolerance < started_at_ + d;
}

float ParticleSystem::elapsed() const {
    return is_playing() ? static_cast<float>(time().time_precise() - started_at_) : 0.0f;
}

void ParticleSystem::on_enabled() {
    if (play_on_start) start();
}

void ParticleSystem::on_disabled() {
    playing_ = false;
}

}  // namespace engine
