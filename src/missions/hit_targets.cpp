/*
 * Finds components by type name, from the hit object up through its parents, and calls their
 * operations by name, so no vehicle header is needed.
 */
#include "missions/hit_targets.h"

#include <string>

namespace game {

engine::Component* find_hit_component(engine::GameObject& object, std::string_view type) {
    // The object itself is searched before its parents, and within one object the first match
    // wins.
    for (engine::GameObject* o = &object; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->type() && c->type()->name == type) return c.get();
    return nullptr;
}

engine::Component& hit_component(engine::GameObject& object, std::string_view type) {
    // The error names the object that was hit, not the last parent searched.
    if (engine::Component* c = find_hit_component(object, type)) return *c;
    throw engine::MissingReference(nullptr, std::string(type) + " on \"" + object.name() + "\"");
}

void car_off(engine::GameObject& object) {
    engine::Component& car = hit_component(object, "Car");
    car.engine().call(car, "Car_Off");
}

}  // namespace game
