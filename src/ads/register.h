// The advertising subsystem's components, for scene data.
#pragma once
#include "core/registry.h"

namespace game {

void register_ads(engine::Registry& registry);
// Puts the subsystem's statics back to their start values (see ironwing::reset_statics).
void reset_ads_statics();

}  // namespace game
