#include "missions/deadenemy.h"

#include "melee/melee_controllers.h"
#include "missions/melee_watch.h"

namespace game {

void deadenemy::on_start() {
    a = 1;
}

void deadenemy::on_frame() {
    if (a != 1 || watched_controller<engine::MeleeAIEnemy>(*this).currentHealth > 0) return;
    a = 2;  // before the call: a missing controller is reported once, not every frame
    states->enemydead();
}

}  // namespace game
