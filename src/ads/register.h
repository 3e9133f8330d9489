// The advertising subsystem's components, for scene data.
#pragma once
#include "core/registry.h"

namespace game {

void register_ads(engine::Registry& registry);

}  // namespace game
