// The vehicles subsystem's components, for scene data.
#pragma once
#include "core/registry.h"

namespace game {

void register_vehicles(engine::Registry& registry);

}  // namespace game
