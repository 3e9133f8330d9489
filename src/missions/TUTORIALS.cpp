/*
 * Advances the tutorial when the tagged marker enters, swapping g1 for g2 and showing three more
 * objects along with it.
 */
#include "missions/TUTORIALS.h"

#include "physics/collider.h"

namespace game {

void TUTORIALS::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag("COM1")) return;
    other.object().set_active(false);
    POS->set_active(true);
    BTN->set_active(true);
    pANEL->set_active(true);
    g1->set_active(false);
    g2->set_active(true);
}

}  // namespace game
