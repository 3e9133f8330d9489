// The escape zone: a person (tag "Human") who reaches it is gone, and the mission fails 3 seconds
// later.
#pragma once
#include "core/engine.h"
#include "missions/GAMEStates.h"

namespace game {

class Level09 : public engine::Component {
public:
    engine::Ref<GAMEStates> states;  // scene-set: the mission controller

    void Lvel9End();

    static void describe(engine::Describe<Level09>& d) {
        d.field("states", &Level09::states).op("Lvel9End", &Level09::Lvel9End);
    }

private:
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
