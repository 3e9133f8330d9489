#include "vehicles/PlayerCar.h"

#include "audio/audio_source.h"
#include "missions/GAMEStates.h"
#include "physics/collider.h"

namespace game {

void PlayerCar::describe(engine::Describe<PlayerCar>& d) {
    d.field("states", &PlayerCar::states);
}

void PlayerCar::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& o = other.object();
    // The car meets a checkpoint with its chassis and its trigger volume in one step: the second
    // contact finds it already collected.
    if (o.is_destroyed()) return;
    if (o.tag() == "CP") {
        engine().log().info("CheckPoint_Collected");
        engine().find_required("Collect").require_component<engine::AudioSource>().play();
        engine().destroy(o);
    } else if (o.tag() == "Finish") {
        states->MissionOver();
    }
}

void PlayerCar::on_collision_enter(engine::Collision& collision) {
    if (collision.object && collision.object->tag() == "Car") states->MissionOver();
}

}  // namespace game
