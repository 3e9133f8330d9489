// The audio service: the one global listener volume, the clip assets sources share, and where sounds
// go when something can play them (a window sets an output; headless runs only keep time).
//
//   auto& audio = engine.service<engine::Audio>();
//   audio.set_listener_volume(0);            // the mission's pause mutes everything
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "audio/audio_clip.h"
#include "core/field_types.h"
#include "core/service.h"

namespace engine {

class Engine;
class AudioSource;

class Audio : public Service {
public:
    explicit Audio(Engine& engine) : engine_(engine) {}

    // 0..1, a factor on every source; 1 at start.
    float listener_volume() const { return listener_volume_; }
    void set_listener_volume(float volume);

    // The clip at `path` under assets/, read once and shared. Null when it is missing, malformed or
    // outside assets/: one error line per file (`user` names the object that asked first).
    std::shared_ptr<const AudioClip> clip(const AssetPath& path, std::string_view user);

    struct Sound {
        enum class Kind { Play, OneShot, Stop };
        Kind kind = Kind::Play;
        const AudioSource* source = nullptr;
        std::string file;  // under assets/; "" for Stop and for clips without a sound file
        float volume = 1;  // the source's own volume and scale; the listener volume is applied by the output
        bool loop = false;
    };
    // Receives every play, one-shot and stop of every source.
    void set_output(std::function<void(const Sound&)> output) { output_ = std::move(output); }
    void emit(const Sound& sound) {
        if (output_) output_(sound);
    }

private:
    Engine& engine_;
    float listener_volume_ = 1;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;  // null: failed
    std::function<void(const Sound&)> output_;
};

}  // namespace engine
