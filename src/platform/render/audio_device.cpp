/*
 * Opens an SDL output device whose callback has the mixer fill each buffer on SDL's audio thread.
 */
#include "render/audio_device.h"

#include <SDL.h>

namespace engine {

namespace {

void pull(void* mixer, Uint8* stream, int bytes) {
    // A stereo float frame is 8 bytes, so 8192 bytes ask for 1024 frames.
    static_cast<Mixer*>(mixer)->mix(reinterpret_cast<float*>(stream),
                                    bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

bool AudioDevice::open(Mixer& mixer, std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    // Set before the device is opened, so the destructor shuts the subsystem down even when that
    // fails.
    sdl_started_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = mixer.rate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms at 44.1 kHz: short enough for clicks to feel immediate
    want.callback = pull;
    want.userdata = &mixer;
    // With no changes allowed, SDL converts to the hardware's format itself and pull() can rely on
    // stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        if (why) *why = SDL_GetError();
        return false;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

AudioDevice::~AudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
