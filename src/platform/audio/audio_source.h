// A sound emitter on a scene object. Sounds keep unscaled time: they go on through a pause at time
// scale 0 (the game mutes them with the listener volume instead).
//
//   source.play();                        // `clip` from its start; replaces the one playing
//   source.play_one_shot(click);          // on top of whatever plays; loop does not apply
//   if (!source.is_playing()) ...         // true while the clip or a one-shot lasts, always when looping
#pragma once
#include "core/component.h"
#include "core/field_types.h"
#include "core/registry.h"

namespace engine {

class AudioSource : public Component {
public:
    // Scene-set.
    AssetPath clip;
    float volume = 1;            // 0..1
    bool loop = false;           // read when play() starts the clip
    bool play_on_start = false;  // plays whenever it becomes enabled on an active object
    bool mute = false;
    float pitch = 1;          // playback rate, 0.1..3 (the car's engine follows its speed)
    float spatialBlend = 0;   // 0: heard the same everywhere; 1: fades with distance, panned by side
    float minDistance = 1;    // metres: full volume within
    float maxDistance = 500;  // metres: silent beyond

    static void describe(Describe<AudioSource>& d);

    // A source that is disabled or on an inactive object does not play (one warning per source).
    void play();
    void play_one_shot(const AssetPath& clip, float volume_scale = 1);
    // Stops the clip and every one-shot.
    void stop();
    bool is_playing() const;
    // What a listener hears of it: volume x listener volume, 0 when muted.
    float effective_volume() const;

    void on_enabled() override;
    void on_disabled() override;

private:
    bool can_play();
    double now() const;

    bool playing_ = false;  // the clip started by play()
    bool looping_ = false;
    double clip_end_ = 0;
    double one_shots_end_ = 0;
    bool warned_inactive_ = false;
};

}  // namespace engine
