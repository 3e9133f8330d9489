/*
 * Two paths lead to the same failure call: a per-frame health check that schedules it once, and a
 * trigger that makes it directly.
 */
#include "missions/PlayerDead.h"

#include "melee/melee_controllers.h"
#include "missions/GAMEStates.h"
#include "missions/melee_watch.h"
#include "physics/collider.h"

namespace game {

void PlayerDead::on_frame() {
    // Any health below 1 counts as down, not just zero.
    if (scheduled_ || watched_controller<engine::MeleePlayer>(*this).currentHealth >= 1) return;
    scheduled_ = true;
    invoke("gameover", 2);
}

void PlayerDead::on_trigger_enter(engine::Collider& other) {
    if (other.object().compare_tag("Finish")) gameover();
}

void PlayerDead::gameover() {
    Gamestates->require_component<GAMEStates>().MissionOver();
}

}  // namespace game
