// The melee folder's components: MeleePlayer, MeleeAIEnemy.
#pragma once

namespace engine {
class Registry;
void register_melee(Registry& registry);
}  // namespace engine
