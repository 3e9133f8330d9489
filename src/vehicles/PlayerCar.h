// The player's car in the driving missions: checkpoints it drives through are collected (with the
// "Collect" sound), a "Finish" zone or a crash into a traffic car fails the mission.
#pragma once
#include "core/engine.h"
#include "physics/physics_types.h"

namespace game {

class GAMEStates;

class PlayerCar : public engine::Component {
public:
    engine::Ref<GAMEStates> states;  // scene-set: the mission controller

    static void describe(engine::Describe<PlayerCar>& d);

private:
    void on_trigger_enter(engine::Collider& other) override;
    void on_collision_enter(engine::Collision& collision) override;
};

}  // namespace game
