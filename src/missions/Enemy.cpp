#include "missions/Enemy.h"

#include "melee/melee_controllers.h"
#include "missions/Distroy_Enemy.h"
#include "missions/melee_watch.h"

namespace game {

void Enemy::on_frame() {
    if (watched_controller<engine::MeleeAIEnemy>(*this).currentHealth > 1) return;
    // One removal is enough: a second one would only schedule the same destruction again.
    if (!get_component<Distroy_Enemy>()) object().add_component<Distroy_Enemy>();
}

}  // namespace game
