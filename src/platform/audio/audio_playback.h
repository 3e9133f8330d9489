// What a window hears: every play, one-shot and stop of every audio source goes to the mixer, and
// once a frame each voice follows its source (volume, mute, pitch, distance and side from the
// listener on the main camera) and the listener volume. Game sounds pause while the time scale is
// 0; sounds of sources inside a Canvas (UI clicks) play on. Headless runs never make one, so they
// stay silent and deterministic.
//
//   AudioPlayback playback(engine, mixer);   // after the engine's services exist
//   ... each frame, after step_frame():  playback.update();
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "core/ref.h"

namespace engine {

class Engine;
class AudioSource;

class AudioPlayback {
public:
    AudioPlayback(Engine& engine, Mixer& mixer);
    ~AudioPlayback();
    AudioPlayback(const AudioPlayback&) = delete;
    AudioPlayback& operator=(const AudioPlayback&) = delete;

    void update();
    // Sound files that could not be read (each reported once in the log).
    size_t missing_files() const { return missing_; }

private:
    struct Voice {
        Ref<AudioSource> source;
        int id = 0;
        bool clip = false;  // the source's clip (stops when it plays another), not a one-shot
        float volume = 1;   // the volume it was started with (a one-shot's own scale)
        bool loop = false;
    };
    std::shared_ptr<const PcmClip> pcm(const std::string& file);
    void start(const AudioSource* source, const std::string& file, float volume, bool loop, bool clip);
    void stop(const AudioSource* source, bool clips_only);

    Engine& engine_;
    Mixer& mixer_;
    std::vector<Voice> voices_;
    std::map<std::string, std::shared_ptr<const PcmClip>> pcm_;  // null: could not be read
    size_t missing_ = 0;
};

}  // namespace engine
