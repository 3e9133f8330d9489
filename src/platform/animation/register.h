// The animation library's components, for the registry: Animator, ParticleSystem.
#pragma once
#include "core/registry.h"

namespace engine {

void register_animation(Registry& registry);

}  // namespace engine
