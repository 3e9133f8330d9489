/*
 * Chooses a reaction by the tag of the object touched, then counts the kill and removes the zone.
 * The controller's object is looked up at start, which also starts the timer that removes an
 * untouched zone.
 */
#include "missions/triggersklt.h"

#include "missions/GAMEStates.h"
#include "missions/Human.h"
#include "missions/hit_targets.h"
#include "physics/collider.h"

namespace game {

void triggersklt::on_start() {
    states = engine().find_with_tag("st");
    invoke("destroy", 3);
}

void triggersklt::destroy() {
    engine().destroy(object());
}

void triggersklt::count_kill() {
    // Checked here so that the error names the tag that was not found.
    if (!states) throw engine::MissingReference(&states, "the object tagged \"st\"");
    states->require_component<GAMEStates>().enemydead();
}

void triggersklt::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& target = other.object();
    if (target.compare_tag("Human")) {
        target.require_component<Human>().Fire_On();
        count_kill();
        destroy();
    }
    if (target.compare_tag("Car")) {
        log().info("Die Enemy");
        // This throws when neither the object nor a parent carries a Car; then no kill is counted
        // and the zone is not removed here.
        car_off(target);
        count_kill();
        destroy();
    }
    if (target.compare_tag("Zoombie")) {
        log().info("Die Enemy");
        target.require_component<Zoombie>().Fire_On();
        count_kill();
        destroy();
    }
    if (target.compare_tag("PoliceCar")) {
        log().info("Die Enemy");
        car_off(target);
        count_kill();
        destroy();
    }
}

}  // namespace game
