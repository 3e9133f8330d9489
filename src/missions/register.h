// The mission subsystem's components, for scene data.
#pragma once
#include "core/registry.h"

namespace game {

void register_missions(engine::Registry& registry);
// Puts the subsystem's statics back to their start values (see ironwing::reset_statics).
void reset_missions_statics();

}  // namespace game
