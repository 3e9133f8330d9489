// The mission subsystem's components, for scene data.
#pragma once
#include "core/registry.h"

namespace game {

void register_missions(engine::Registry& registry);

}  // namespace game
