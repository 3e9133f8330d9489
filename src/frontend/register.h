// The front end's components, for scene data.
#pragma once
#include "core/registry.h"

namespace game {

void register_frontend(engine::Registry& registry);
// Puts the subsystem's statics back to their start values (see ironwing::reset_statics).
void reset_frontend_statics();

}  // namespace game
