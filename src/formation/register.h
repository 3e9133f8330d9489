#pragma once
#include "core/registry.h"

namespace game {

// Every component of the formation kit, under its scene-data name.
void register_formation(engine::Registry& registry);

}  // namespace game
