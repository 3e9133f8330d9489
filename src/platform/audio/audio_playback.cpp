/*
 * Bridges the audio service and the mixer. The constructor installs an output that turns each
 * emitted sound into a mixer voice or a stop, and voices_ remembers which source every voice
 * belongs to. update() then recomputes each voice's parameters from its source and forgets voices
 * that have ended.
 */
#include "audio/audio_playback.h"

#include <algorithm>
#include <cmath>

#include "audio/audio.h"
#include "audio/audio_source.h"
#include "core/asset_file.h"
#include "core/engine.h"

namespace engine {

namespace {

// A source inside a Canvas is part of the interface: its clicks go on through a pause.
bool is_ui(const AudioSource& s) {
    // The walk begins at the source's own object and climbs to the root, so a Canvas at any level
    // above counts.
    for (const GameObject* o = &s.object(); o; o = o->parent())
        for (auto& c : o->components())
            if (!c->is_destroyed() && c->type_name() == "Canvas") return true;
    return false;
}

}  // namespace

AudioPlayback::AudioPlayback(Engine& engine, Mixer& mixer) : engine_(engine), mixer_(mixer) {
    // The output captures `this`, so the object must stay in place while it is installed; the
    // destructor removes it.
    engine_.service<Audio>().set_output([this](const Audio::Sound& sound) {
        switch (sound.kind) {
            case Audio::Sound::Kind::Play:
                // Only the previous clip gives way here; one-shots of the same source keep
                // sounding.
                stop(sound.source, true);
                start(sound.source, sound.file, sound.volume, sound.loop, true);
                break;
            case Audio::Sound::Kind::OneShot:
                start(sound.source, sound.file, sound.volume, false, false);
                break;
            case Audio::Sound::Kind::Stop:
                stop(sound.source, false);
                break;
        }
    });
}

AudioPlayback::~AudioPlayback() {
    if (auto* audio = engine_.find_service<Audio>()) audio->set_output(nullptr);
    mixer_.stop_all();
}

std::shared_ptr<const PcmClip> AudioPlayback::pcm(const std::string& file) {
    // A failed load leaves its null in the map, so the file is neither read again nor counted
    // twice.
    auto [it, fresh] = pcm_.try_emplace(file);
    if (fresh) {
        std::string error;
        it->second = load_wav(engine_.data_root() / "assets" / file, error);
        if (!it->second) {
            ++missing_;
            engine_.log().warning("audio: " + error);
        }
    }
    return it->second;
}

void AudioPlayback::start(const AudioSource* source, const std::string& file, float volume, bool loop,
                          bool clip) {
    if (!source || file.empty() || !is_contained_path(file)) return;
    auto sound = pcm(file);
    VoiceParams params;
    params.volume = volume;
    params.loop = loop;
    // The mixer answers 0 for a null or empty clip, and then there is no voice to follow.
    if (int id = mixer_.play(sound, params))
        voices_.push_back({Ref<AudioSource>(const_cast<AudioSource&>(*source)), id, clip, volume, loop});
}

void AudioPlayback::stop(const AudioSource* source, bool clips_only) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source.get() != source || (clips_only && !v.clip)) return false;
        mixer_.stop(v.id);
        return true;
    });
}

void AudioPlayback::update() {
    const Audio& audio = engine_.service<Audio>();
    mixer_.set_master(audio.listener_volume());
    const bool paused_game = engine_.time().time_scale() == 0;
    GameObject* listener = engine_.find_with_tag("MainCamera");
    std::erase_if(voices_, [&](Voice& v) {
        // A voice goes when its source is destroyed or its sound has ended. The stop matters in
        // the first case, where a looping voice would otherwise play on; in the second it finds
        // nothing to remove.
        if (!v.source || !mixer_.playing(v.id)) {
            mixer_.stop(v.id);
            return true;
        }
        const AudioSource& s = *v.source;
        // set() replaces all parameters at once, so each field is filled anew every frame; one
        // left out would fall back to its default.
        VoiceParams p;
        p.loop = v.loop;
        p.pitch = s.pitch;
        p.paused = paused_game && !is_ui(s);
        // A disabled source is silenced here without ending its voice.
        p.volume = s.mute || !s.is_active_and_enabled() ? 0 : std::clamp(s.volume, 0.0f, 1.0f);
        if (!v.clip) p.volume = v.volume;
        if (listener && s.spatialBlend > 0) {
            const Vec3 offset = s.object().position() - listener->position();
            const float distance = offset.length();
            // Inverse-distance roll-off from minDistance, silent beyond maxDistance.
            float fall = distance <= s.minDistance ? 1.0f : s.minDistance / distance;
            if (distance >= s.maxDistance) fall = 0;
            // Almost on top of the listener there is no usable direction, so the sound stays
            // centred and the division by a tiny distance is avoided.
            const float side = distance > 1e-4f ? Vec3::dot(offset, listener->right()) / distance : 0;
            // Blends between unattenuated and fully attenuated. With minDistance 1, distance 4 and
            // spatialBlend 0.5, fall is 0.25 and the factor is 0.5 + 0.5 * 0.25 = 0.625.
            p.volume *= 1 - s.spatialBlend + s.spatialBlend * fall;
            p.pan = side * s.spatialBlend;
        }
        mixer_.set(v.id, p);
        return false;
    });
}

}  // namespace engine
