// HeroCtrl: the hero's side of the missions. Tagged trigger volumes in the city end or advance a
// mission through the controller (`states`); the patient-rescue chain, the web shot and the rescue
// finale are public operations that scene buttons, animation events and the hero's own timed calls
// reach by name. None of them checks its scene-set objects: a missing one is reported by the engine
// and ends only that call.
#include <string>

#include "core/engine.h"
#include "hero/hero_ctrl.h"
#include "missions/GAMEStates.h"

namespace game {

namespace {

// The scenes whose finale flies the rescued patient away instead of completing a mission.
bool is_rescue_scene(std::string_view scene) {
    return scene == "Level10" || scene == "Level11" || scene == "Level15";
}

engine::GameObject& first_child(engine::GameObject& parent) {
    if (engine::GameObject* c = parent.child(0)) return *c;
    throw engine::MissingReference(nullptr, "first child of \"" + parent.name() + "\"");
}

}  // namespace

void HeroCtrl::describe_mission_hooks(engine::Describe<HeroCtrl>& d) {
    d.op("PickupPatients", &HeroCtrl::PickupPatients)
        .op("Patients", &HeroCtrl::Patients)
        .op("fly1", &HeroCtrl::fly1)
        .op("SPidershot", &HeroCtrl::SPidershot)
        .op("SpiderShottoidle", &HeroCtrl::SpiderShottoidle)
        .op("gamecompletechaku", &HeroCtrl::gamecompletechaku)
        .op("gamecompletechaku1", &HeroCtrl::gamecompletechaku1);
}

// --- Trigger volumes -------------------------------------------------------------------------------

void HeroCtrl::on_trigger_enter(engine::Collider& c) {
    engine::GameObject& zone = c.object();
    log().info(zone.name());
    // Only the first matching tag acts: a zone is one kind of thing.
    if (zone.compare_tag("Complete")) {
        log().info("complete");
        states->isfinish();
    } else if (zone.compare_tag("CarController")) {
        log().info("Sit into the car boy");
        states->HideflyingControls();
        states->ShowCarControls();
        states->SetCarToMap();
        // The car is entered once: a second touch finds nothing to match.
        zone.set_tag("Untagged");
    } else if (zone.compare_tag("CP")) {
        log().info("CheckPoint_Collected");
        // The controller counts what is left in the target group; destroying is all it takes.
        engine().destroy(zone);
    } else if (zone.compare_tag("Finish")) {
        // The failure zone says "complete" too: the line is the zone's, the outcome the controller's.
        log().info("complete");
        states->MissionOver();
    }
    if (zone.name() == "WaterTrigger") water_entry(c);
}

void HeroCtrl::on_trigger_exit(engine::Collider& c) {
    if (c.object().name() == "WaterTrigger") water_exit();
}

// --- Patient rescue --------------------------------------------------------------------------------

void HeroCtrl::PickupPatients() {
    anim->set_controller(Pickups);
    invoke("Patients", 1);
    invoke("fly1", 2);
}

void HeroCtrl::Patients() {
    girlin->set_active(true);
    girlout->set_active(false);
}

void HeroCtrl::fly1() {
    anim->set_controller(fly);
    baseState = BaseState::Fly;
    // flyCounter stays as it is: the fly toggle did not start this flight.
    body().useGravity = false;
    Particale->set_active(true);
    pickupbtn->set_active(false);
    flybtn->set_active(false);
    amblunce->set_active(true);
}

// --- Web shot --------------------------------------------------------------------------------------

void HeroCtrl::SPidershot() {
    anim->set_controller(SpiderShot);
    // In the air the flight pose comes straight back; on the ground the shot plays for a second.
    invoke("SpiderShottoidle", body().useGravity ? 1.0f : 0.0f);
}

void HeroCtrl::SpiderShottoidle() {
    anim->set_controller(body().useGravity ? landing : fly);
}

// --- Rescue finale ---------------------------------------------------------------------------------

void HeroCtrl::gamecompletechaku() {
    first_child(engine().find_required("GirlFinal")).set_active(true);
    injured_girl->set_active(false);
    if (is_rescue_scene(engine().scene_name())) {
        cameraGirl->set_active(false);
        time().set_time_scale(1);
    }
}

void HeroCtrl::gamecompletechaku1() {
    if (!is_rescue_scene(engine().scene_name())) {
        states->isfinish();
        return;
    }
    // From here on every landing and take-off keeps the rescue flight.
    animCtrl.baseC = animCtrl.RescueFly;
    animCtrl.fly = animCtrl.RescueFly;
    assign_controller(animCtrl.RescueFly);
    engine().destroy(Level.checked());
}

}  // namespace game
