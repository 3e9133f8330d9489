#include "vehicles/Car.h"

#include <string>

#include "vehicles/Tyer_Effect.h"

namespace game {

void Car::describe(engine::Describe<Car>& d) {
    d.field("distance", &Car::distance)
        .field("Player", &Car::Player)
        .field("path", &Car::path)
        .field("CarsTires", &Car::CarsTires)
        .field("dist", &Car::dist)
        .op("Car_Off", &Car::Car_Off)
        .op("Off", &Car::Off)
        .op("tirestop", &Car::tirestop)
        .op("tireRotate", &Car::tireRotate);
}

void Car::on_start() {
    distance = 10;  // whatever the scene says
    Player = engine().find_with_tag("Player");
    // Looked up while it is still active: once switched off, it can no longer be found by name.
    path = engine().find("Trafic_Path");
    CarsTires.clear();
    spinners_.clear();
    for (engine::GameObject* tire : engine().find_all_with_tag("Tire")) {
        CarsTires.emplace_back(tire);
        spinners_.emplace_back(tire->get_component<Tyer_Effect>());
    }
}

void Car::on_frame() {
    // A car started while another had the path switched off could not find it: look again.
    if (!path) path = engine().find("Trafic_Path");
    if (!Player || !path) {
        if (!reported_)
            log().error("Car on \"" + object().name() + "\": no " +
                        (Player ? "active object named \"Trafic_Path\"" : "object tagged \"Player\"") +
                        "; the car does not watch the player");
        reported_ = true;
        return;
    }
    dist = engine::Vec3::distance(Player->position(), object().position());
    if (dist <= distance) {
        path->set_active(false);
        tirestop();
    } else {
        path->set_active(true);
    }
    // Every frame: the spinners stay enabled and stand still only because the path is off.
    tireRotate();
}

void Car::Car_Off() {}

void Car::Off() {
    object().set_parent(&engine().find_required("TraficOff"));
    object().set_active(false);
}

void Car::set_spinners(bool enabled) {
    for (auto& spinner : spinners_)
        if (spinner) spinner->set_enabled(enabled);
}

void Car::tirestop() {
    set_spinners(false);
}
void Car::tireRotate() {
    set_spinners(true);
}

}  // namespace game
