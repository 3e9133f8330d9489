// Private to the vehicle folder: the Bullet raycast vehicle behind Vehicle.
#pragma once
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "physics/world_impl.h"

namespace engine::vehicle_detail {

// Wheel contact by a short sphere sweep instead of a ray: a ray under the wheel centre misses a kerb
// edge until the centre is past it and the wheel drops into the step; a sphere meets the edge first
// and rolls up it. The result is reported as the ray would see it (distance to the ground under the
// sphere), so the suspension works unchanged; the normal is the real one (slanted at an edge).
class SphereCaster : public btVehicleRaycaster {
public:
    SphereCaster(physics_detail::World& world, const btRigidBody& chassis, float radius)
        : world_(world), chassis_(chassis), sphere_(radius) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    physics_detail::World& world_;
    const btRigidBody& chassis_;
    btSphereShape sphere_;
};

// Bullet's vehicle with our own tyre friction. The grip of all wheels is solved together (a few
// passes, each wheel taking what the others left): when every wheel cancels the whole car's slip
// for itself, four wheels overshoot it fourfold and a car at rest rocks back and forth for ever.
class Car : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateFriction(btScalar dt) override;

    float rolling_resistance = 0;  // N per wheel, holds the car when nothing else does
    float roll_influence = 0.15f;

private:
    struct Contact {
        btVector3 forward, axle, rel, side_rel;
        btScalar forward_impulse = 0, side_impulse = 0, max_impulse = 0, hold = 0;
        btScalar forward_mass = 0, side_mass = 0;
        bool driven = false;
    };
    std::vector<Contact> contacts_;
};

struct Rig {
    physics_detail::World* world = nullptr;
    btRigidBody* chassis = nullptr;
    std::unique_ptr<SphereCaster> caster;
    std::unique_ptr<Car> car;
};

}  // namespace engine::vehicle_detail
