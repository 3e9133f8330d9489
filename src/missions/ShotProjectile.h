// A launcher: each `fire` sends one copy of the projectile template off along its forward
// direction at `speed` metres per second.
#pragma once
#include "core/engine.h"
#include "core/field_types.h"

namespace game {

class ShotProjectile : public engine::Component {
public:
    engine::AssetPath projectile;  // scene-set: a template with a Body
    float speed = 20;              // m/s

    void fire();

    static void describe(engine::Describe<ShotProjectile>& d) {
        d.field("projectile", &ShotProjectile::projectile).field("speed", &ShotProjectile::speed);
        d.op("fire", &ShotProjectile::fire);
    }
};

}  // namespace game
