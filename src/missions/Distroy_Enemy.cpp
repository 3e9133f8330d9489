/*
 * Schedules remove by name at start; remove destroys the whole object.
 */
#include "missions/Distroy_Enemy.h"

namespace game {

void Distroy_Enemy::on_start() {
    invoke("remove", 2);
}

void Distroy_Enemy::remove() {
    engine().destroy(object());
}

}  // namespace game
