/*
 * Hides arrow1 and shows arrow2 when a tagged patient enters; a repeated entry sets the same
 * states again.
 */
#include "missions/trig.h"

#include "physics/collider.h"

namespace game {

void trig::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag("Patients")) return;
    arrow1->set_active(false);
    arrow2->set_active(true);
}

}  // namespace game
