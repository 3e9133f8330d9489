// The hero subsystem's components, for the registry.
#pragma once

namespace engine {
class Registry;
}

namespace game {

void register_hero(engine::Registry& registry);

}  // namespace game
