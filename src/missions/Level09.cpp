#include "missions/Level09.h"

#include "physics/collider.h"

namespace game {

void Level09::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag("Human")) return;
    // The escaped person leaves the target group with its destruction; an escape must not read as
    // the group cleared, which would complete the mission before it fails.
    states->checkAM = true;
    engine().destroy(other.object());
    invoke("Lvel9End", 3);
}

void Level09::Lvel9End() {
    states->MissionOver();
}

}  // namespace game
