// The window's sound output: an SDL audio device pulling stereo frames from the mixer on SDL's own
// thread. A machine without an output device (a CI runner), or an offscreen window, plays silently
// and says so once in the log.
#pragma once
#include <string>

#include "audio/mixer.h"

namespace engine {

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starts pulling from `mixer`, which must outlive the device. False (and why) when there is no
    // device to play on.
    bool open(Mixer& mixer, std::string* why);
    bool is_open() const { return device_ != 0; }

private:
    unsigned device_ = 0;
    bool sdl_started_ = false;
};

}  // namespace engine
