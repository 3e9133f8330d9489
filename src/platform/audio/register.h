// The audio library's components, for the registry: AudioSource.
#pragma once
#include "core/registry.h"

namespace engine {

void register_audio(Registry& registry);

}  // namespace engine
