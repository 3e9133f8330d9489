/*
 * Supplies the two parts of Bullet's raycast vehicle that are replaced here: how a wheel finds the
 * ground and how its tyre grips. SphereCaster sweeps a sphere where Bullet would cast a ray and
 * answers in terms of that ray. Bullet then works out the suspension forces, and
 * Car::updateFriction turns them into grip limits and applies the tyre impulses to the chassis.
 */
#include "vehicle/vehicle_rig.h"

#include <algorithm>
#include <cmath>

namespace engine::vehicle_detail {

namespace {

// Ground the wheels may stand on: solid colliders of layers that meet the car's, never the car itself.
// Faces steeper than this are walls beside the wheel, left to the chassis colliders: a wall pushing
// through the suspension would fling the car sideways.
constexpr btScalar kMinGroundCos = 0.3f;

// Keeps the closest hit among acceptable ground: needsCollision() rejects whole objects before the
// costly test, addSingleResult() rejects single faces by their slope.
class GroundSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    GroundSweep(const btVector3& from, const btVector3& to, const physics_detail::World& world,
                const btRigidBody& self)
        : ClosestConvexResultCallback(from, to), world_(world), self_(self) {
        const physics_detail::ProxyOwner* own = physics_detail::owner_of(&self);
        layer_ = own ? own->layer : 0;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == &self_) return false;
        const physics_detail::ProxyOwner* p = physics_detail::owner_of(o);
        // Objects without an owner record, triggers and layers that do not meet the car's cannot
        // carry a wheel.
        if (!p || p->trigger || !world_.layers_collide(layer_, p->layer)) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        // Bullet may report the normal in the hit object's own frame; it must be in world space
        // before it is compared with the sweep.
        const btVector3 n = normal_in_world
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const btVector3 back = (m_convexFromWorld - m_convexToWorld).normalized();
        // Returning without calling the base leaves the closest hit untouched, so ground further
        // along can still be found. The slope is measured against the suspension's direction, not
        // world up; 0.3 is about 72.5 degrees.
        if (n.dot(back) < kMinGroundCos) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
    }

private:
    const physics_detail::World& world_;
    const btRigidBody& self_;
    int layer_ = 0;
};

}  // namespace

void* SphereCaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    const btScalar r = sphere_.getRadius();
    btVector3 dir = to - from;
    const btScalar len = dir.length();
    // A ray no longer than the radius leaves the sphere no way to travel.
    if (len <= r) return nullptr;
    dir /= len;
    // The sphere's lowest point travels the ray's length.
    const btVector3 end = to - dir * r;
    GroundSweep sweep(from, end, world_, chassis_);
    world_.world->convexSweepTest(&sphere_, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), end), sweep);
    if (!sweep.hasHit()) return nullptr;
    const btVector3 centre = from.lerp(end, sweep.m_closestHitFraction);
    result.m_hitPointInWorld = centre + dir * r;
    result.m_hitNormalInWorld = sweep.m_hitNormalWorld.normalized();
    // Given as a fraction of the full ray: for a ray of 0.65 m and a radius of 0.3 m, a hit
    // halfway along the sweep is (0.175 + 0.3) / 0.65, about 0.73.
    result.m_distFraction = ((centre - from).length() + r) / len;
    return const_cast<btCollisionObject*>(sweep.m_hitCollisionObject);
}

// First collects each wheel's directions, effective masses and limits, then solves all the
// contacts together over several passes.
void Car::updateFriction(btScalar dt) {
    btRigidBody& body = *getRigidBody();
    const int n = getNumWheels();
    contacts_.assign(static_cast<size_t>(n), Contact{});
    const btVector3 com = body.getCenterOfMassPosition();
    const btMatrix3x3& basis = body.getCenterOfMassTransform().getBasis();
    const btVector3 up = basis.getColumn(getUpAxis());
    const btVector3 ahead = basis.getColumn(getForwardAxis());
    bool any = false;
    for (int i = 0; i < n; ++i) {
        btWheelInfo& w = getWheelInfo(i);
        Contact& c = contacts_[static_cast<size_t>(i)];
        w.m_skidInfo = 1;
        if (!w.m_raycastInfo.m_isInContact) continue;
        const btVector3& normal = w.m_raycastInfo.m_contactNormalWS;
        btVector3 axle = w.m_worldTransform.getBasis().getColumn(getRightAxis());
        // Laid flat on the ground; an axle that points along the normal has no sideways direction
        // left, and the wheel is skipped.
        axle -= normal * normal.dot(axle);
        if (axle.length2() < 1e-8f) continue;
        c.axle = axle.normalized();
        // Along the ground in the car's own sense of ahead, whichever way the axle was declared.
        c.forward = normal.cross(c.axle);
        if (c.forward.dot(ahead) < 0) c.forward = -c.forward;
        const btVector3& at = w.m_raycastInfo.m_contactPointWS;
        c.rel = at - com;
        // Side grip acts nearer the centre of mass than the road: the car leans less in a turn and
        // a kerb hit sideways does not tip it over.
        c.side_rel = c.rel - up * (up.dot(c.rel) * (1 - roll_influence));
        c.forward_mass = 1 / body.computeImpulseDenominator(at, c.forward);
        c.side_mass = 1 / body.computeImpulseDenominator(com + c.side_rel, c.axle);
        // Grip grows with load: 3000 N on the spring over 1/60 s with friction 1.6 allows 80 N·s.
        c.max_impulse = w.m_wheelsSuspensionForce * dt * w.m_frictionSlip;
        c.hold = (w.m_brake + rolling_resistance) * dt;
        c.driven = w.m_engineForce != 0;
        if (c.driven) {
            // The engine's push is applied once, here, within the grip limit; the passes below
            // leave it alone.
            c.forward_impulse = std::clamp(w.m_engineForce * dt, -c.max_impulse, c.max_impulse);
            body.applyImpulse(c.forward * c.forward_impulse, c.rel);
        }
        any = c.max_impulse > 0 || any;
    }
    if (!any) return;
    constexpr int kPasses = 4;
    // An impulse at one wheel changes the velocity at the others, so the passes repeat to let them
    // settle.
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int i = 0; i < n; ++i) {
            Contact& c = contacts_[static_cast<size_t>(i)];
            if (c.max_impulse <= 0) continue;
            const btVector3 v = body.getVelocityInLocalPoint(c.rel);
            // The running total for the step is what gets limited, and only its change is applied
            // below, so a later pass can take back too large an earlier impulse.
            btScalar side = c.side_impulse - c.axle.dot(v) * c.side_mass;
            btScalar along = c.forward_impulse;
            // Aims at zero rolling speed and is capped by hold, so a brake can stop the car but
            // not push it backwards.
            if (!c.driven) along = std::clamp(along - c.forward.dot(v) * c.forward_mass, -c.hold, c.hold);
            // The friction circle: beyond it the tyre slides.
            const btScalar total2 = side * side + along * along;
            const btScalar max2 = c.max_impulse * c.max_impulse;
            if (total2 > max2) {
                if (c.driven) {
                    // A driven tyre keeps its push and side grip gets the rest: with a limit of 80
                    // and a push of 48, 64 remains.
                    const btScalar room = std::sqrt(std::max<btScalar>(0, max2 - along * along));
                    side = std::clamp(side, -room, room);
                } else {
                    // Other tyres lose both parts in proportion: side 80 and along 60 with a limit
                    // of 50 become 40 and 30.
                    const btScalar s = c.max_impulse / std::sqrt(total2);
                    side *= s;
                    along *= s;
                }
                getWheelInfo(i).m_skidInfo = 0;
            }
            body.applyImpulse(c.axle * (side - c.side_impulse), c.side_rel);
            if (!c.driven) body.applyImpulse(c.forward * (along - c.forward_impulse), c.rel);
            c.side_impulse = side;
            c.forward_impulse = along;
        }
    }
}

}  // namespace engine::vehicle_detail
