/*
 * Replaces the animator's controller with the pick-up one when PickupPatients is called.
 */
#include "missions/Triggers.h"

namespace game {

void Triggers::PickupPatients() {
    anim->set_controller(Pickups);
}

}  // namespace game
