/*
 * Tracks by end times alone whether a source is sounding, so the answer is the same with or
 * without an audio output. play() and play_one_shot() fetch the clip from the Audio service,
 * record when it will end on the unscaled clock and emit the sound; stop() clears that state and
 * emits a stop. Enabling may start the clip, and disabling stops everything.
 */
#include "audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "core/engine.h"

namespace engine {

namespace {
constexpr double kTimeTolerance = 1e-6;  // unscaled time summed from frame deltas drifts by far less
// Unlike a plain clamp, this turns NaN and infinities into silence.
float unit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnStart", &AudioSource::play_on_start)
        .field("mute", &AudioSource::mute)
        .field("pitch", &AudioSource::pitch)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance);
    d.op("Play", [](AudioSource& s) { s.play(); });
    d.op("Stop", [](AudioSource& s) { s.stop(); });
}

double AudioSource::now() const {
    return time().unscaled_time_precise();
}

bool AudioSource::can_play() {
    if (is_active_and_enabled()) return true;
    if (!warned_inactive_) {
        warned_inactive_ = true;
        log().warning("\"" + object().name() +
                      "\": AudioSource is disabled or on an inactive object; it does not play");
    }
    return false;
}

void AudioSource::play() {
    if (!can_play()) return;
    auto& audio = engine().service<Audio>();
    auto asset = clip.empty() ? nullptr : audio.clip(clip, object().name());
    playing_ = asset != nullptr;
    if (!asset) return;
    // Copied at the start, so changing `loop` later does not alter the clip already playing.
    looping_ = loop;
    clip_end_ = now() + asset->length;
    audio.emit({Audio::Sound::Kind::Play, this, asset->file, unit(volume), looping_});
}

void AudioSource::play_one_shot(const AssetPath& one_shot, float volume_scale) {
    if (!can_play() || one_shot.empty()) return;
    auto& audio = engine().service<Audio>();
    auto asset = audio.clip(one_shot, object().name());
    if (!asset) return;
    // One end time covers all one-shots, so a short one must not cut a longer one off. A 2 s sound
    // at time 10 followed by a 0.5 s sound at 11 keeps the end at 12.
    one_shots_end_ = std::max(one_shots_end_, now() + asset->length);
    audio.emit({Audio::Sound::Kind::OneShot, this, asset->file, unit(volume) * unit(volume_scale), false});
}

void AudioSource::stop() {
    // Must be read before the state below is cleared; it limits the stop message to sources that
    // still count as playing.
    bool was = is_playing();
    playing_ = false;
    one_shots_end_ = 0;
    if (was) engine().service<Audio>().emit({Audio::Sound::Kind::Stop, this, {}, 0, false});
}

bool AudioSource::is_playing() const {
    // The tolerance is added to the clock, so a sound counts as finished on the frame that reaches
    // its end even if the summed time falls slightly short.
    const double t = now() + kTimeTolerance;
    return (playing_ && (looping_ || t < clip_end_)) || t < one_shots_end_;
}

float AudioSource::effective_volume() const {
    if (mute) return 0;
    const Audio* audio = engine().find_service<Audio>();
    // Without an Audio service the listener factor is 1, and asking does not create the service.
    return unit(volume) * (audio ? audio->listener_volume() : 1.0f);
}

void AudioSource::on_enabled() {
    if (play_on_start) play();
}

void AudioSource::on_disabled() {
    stop();
}

}  // namespace engine
