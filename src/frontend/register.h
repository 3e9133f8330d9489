// The front end's components, for scene data.
#pragma once
#include "core/registry.h"

namespace game {

void register_frontend(engine::Registry& registry);

}  // namespace game
