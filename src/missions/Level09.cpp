#include "missions/Level09.h"

#include "physics/collider.h"

namespace game {

void Level09::on_trigger_enter(engine::Collider& other) {
    if (!other.object().compare_tag("Human")) return;
    engine().destroy(other.object());
    invoke("Lvel9End", 3);
}

void Level09::Lvel9End() {
    states->MissionOver();
}

}  // namespace game
