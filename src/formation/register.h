#pragma once
#include "core/registry.h"

namespace game {

// Every component of the formation kit, under its scene-data name.
void register_formation(engine::Registry& registry);
// Puts the subsystem's statics back to their start values (see ironwing::reset_statics).
void reset_formation_statics();

}  // namespace game
