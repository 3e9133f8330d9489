/*
 * Adds the four melee component types to the engine's registry, each under a string equal to its
 * class name.
 */
#include "melee/register.h"

#include "melee/melee_controllers.h"
#include "melee/melee_effects.h"
#include "melee/melee_health_bar.h"

namespace engine {

void register_melee(Registry& registry) {
    registry.add<MeleePlayer>("MeleePlayer");
    registry.add<MeleeAIEnemy>("MeleeAIEnemy");
    registry.add<MeleeHealthBar>("MeleeHealthBar");
    registry.add<MeleeHitEffects>("MeleeHitEffects");
}

}  // namespace engine
