// The patient pick-up switch: puts the pick-up animation controller on an animator.
#pragma once
#include "animation/animator.h"
#include "core/engine.h"

namespace game {

class Triggers : public engine::Component {
public:
    engine::AssetPath Pickups;           // scene-set: the pick-up animation controller
    engine::Ref<engine::Animator> anim;  // scene-set: the animator that plays it

    void PickupPatients();

    static void describe(engine::Describe<Triggers>& d) {
        d.field("Pickups", &Triggers::Pickups)
            .field("anim", &Triggers::anim)
            .op("PickupPatients", &Triggers::PickupPatients);
    }
};

}  // namespace game
