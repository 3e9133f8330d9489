#include "melee/register.h"

#include "melee/melee_controllers.h"

namespace engine {

void register_melee(Registry& registry) {
    registry.add<MeleePlayer>("MeleePlayer");
    registry.add<MeleeAIEnemy>("MeleeAIEnemy");
}

}  // namespace engine
