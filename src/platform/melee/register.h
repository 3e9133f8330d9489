// The melee folder's components: MeleePlayer, MeleeAIEnemy, MeleeHealthBar, MeleeHitEffects.
#pragma once

namespace engine {
class Registry;
void register_melee(Registry& registry);
}  // namespace engine
