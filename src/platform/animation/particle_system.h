// A particle effect as a timed effect: it plays for `duration` seconds of scaled time (it freezes at
// time scale 0, as animation does), or until stopped when looping. Nothing is simulated headless;
// a window renderer reads elapsed() and `sortOrder` to draw it.
#pragma once
#include "core/component.h"
#include "core/registry.h"

namespace engine {

class ParticleSystem : public Component {
public:
    // Scene-set.
    float duration = 1;  // seconds of one play
    bool loop = false;
    bool play_on_start = false;  // plays whenever it becomes enabled on an active object
    int sort_order = 0;

    static void describe(Describe<ParticleSystem>& d);

    // Starts a play unless one is running; with children, the systems below this object too.
    // A system that is disabled or on an inactive object does not play.
    void play(bool with_children = true);
    void stop(bool with_children = true);
    bool is_playing() const;
    // Scaled seconds since the running play began; 0 when not playing.
    float elapsed() const;

    void on_enabled() override;
    void on_disabled() override;

private:
    void start();
    bool playing_ = false;
    double started_at_ = 0;
};

}  // namespace engine
