// The software mixer a window plays through: PCM clips, voices with volume, pitch, pan and pause,
// summed into interleaved stereo float frames and limited to [-1, 1]. It knows nothing of scenes
// or devices, so it renders into a plain buffer in tests (an offline mixer) as it does for a device.
//
//   Mixer mixer(44100);
//   auto clip = load_wav(path, error);
//   int voice = mixer.play(clip, {.volume = 0.5f, .loop = true});
//   mixer.mix(buffer, frames);                 // a device callback pulls from here
//
// Thread use: a device callback mixes on its own thread while the game changes voices; every public
// operation takes the mixer's lock, so keep the calls between frames few (one update per voice).
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Mono 16-bit PCM at its own rate.
struct PcmClip {
    int rate = 22050;
    std::vector<int16_t> samples;
    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

// Reads a PCM WAV file (8 or 16 bits, mono or stereo, which is mixed down). Null with `error` set
// ("FILE: what is wrong") when it is not one.
std::shared_ptr<const PcmClip> load_wav(const std::filesystem::path& file, std::string& error);
std::shared_ptr<const PcmClip> parse_wav(const std::vector<uint8_t>& bytes, const std::string& name,
                                         std::string& error);

struct VoiceParams {
    float volume = 1;  // 0..1, the source's volume times its distance attenuation
    float pitch = 1;   // playback rate, 0.1..3
    float pan = 0;     // -1 left .. 1 right
    bool loop = false;
    bool paused = false;
};

class Mixer {
public:
    explicit Mixer(int rate = 44100) : rate_(rate) {}

    int rate() const { return rate_; }
    // Starts a voice; returns its id (> 0), or 0 for a null or empty clip.
    int play(std::shared_ptr<const PcmClip> clip, VoiceParams params);
    void set(int voice, VoiceParams params);
    void stop(int voice);
    void stop_all();
    bool playing(int voice) const;
    size_t voice_count() const;
    // 0..1 on everything: the listener volume.
    void set_master(float volume);

    // Fills `frames` interleaved stereo frames. Voices that ended are dropped.
    void mix(float* out, int frames);

private:
    struct Voice {
        int id = 0;
        std::shared_ptr<const PcmClip> clip;
        VoiceParams params;
        double position = 0;  // in clip samples
    };
    int rate_;
    float master_ = 1;
    int next_id_ = 1;
    std::vector<Voice> voices_;
    mutable std::mutex mutex_;
};

}  // namespace engine
