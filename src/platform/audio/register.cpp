/*
 * Makes the audio component known to the registry by name.
 */
#include "audio/register.h"

#include "audio/audio_source.h"

namespace engine {

void register_audio(Registry& registry) {
    registry.add<AudioSource>("AudioSource");
}

}  // namespace engine
