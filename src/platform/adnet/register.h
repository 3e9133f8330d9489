// The advertising networks have no components of their own; their clients are used from game code.
#pragma once
#include "core/registry.h"

namespace engine {

void register_adnet(Registry& registry);

}  // namespace engine
