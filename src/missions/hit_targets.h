// Reaching the game's own components of a hit object by their scene-data type name, for the
// components of vehicles/ (Car, TraficAI) that this folder cannot include.
#pragma once
#include <string_view>

#include "core/engine.h"

namespace game {

// The component of type `type` on `object`, or on the nearest parent that has one: a car's body
// collider sits on a child of the object that carries the car. Missing: a reported scene error.
engine::Component& hit_component(engine::GameObject& object, std::string_view type);
// The same, or null.
engine::Component* find_hit_component(engine::GameObject& object, std::string_view type);
// `Car_Off` on the hit car.
void car_off(engine::GameObject& object);

}  // namespace game
