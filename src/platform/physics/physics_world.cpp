/*
 * Checks what callers pass in, packs the layer mask and trigger choice into one filter, and hands
 * the work to physics_detail::World, which holds all the state. Bad input stops here with a
 * warning and an empty or false answer, so the calls behind it may count on finite origins and
 * directions. The three hooks at the end bracket the fixed steps: poses are restored before them
 * and presented after them, at the fraction of a step the engine's clock gives.
 */
#include "physics/physics_world.h"

#include <algorithm>

#include "physics/world_impl.h"

namespace engine {

using physics_detail::QueryFilter;

namespace {

QueryFilter filter_of(LayerMask mask, TriggerQuery triggers) {
    return {mask.bits, triggers == TriggerQuery::Hit};
}

bool layer_ok(int layer) {
    return layer >= 0 && layer < 32;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<physics_detail::World>(engine)) {}

// Defined here and not in the header because the unique_ptr needs the complete World type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::set_gravity(Vec3 g) {
    // A single NaN would spread into the velocity of each body that gravity pulls, so the old
    // value stays in force.
    if (!finite(g))
        return impl_->log.warning("physics: gravity " + physics_detail::text(g) + " is not finite; kept " +
                                  physics_detail::text(impl_->gravity));
    impl_->set_gravity(g);
}

void PhysicsWorld::ignore_layer_collision(int a, int b, bool ignore) {
    if (!layer_ok(a) || !layer_ok(b))
        return impl_->log.warning("physics: ignore_layer_collision(" + std::to_string(a) + ", " +
                                  std::to_string(b) + "): layers are 0-31");
    impl_->ignore_layer_collision(a, b, ignore);
}

bool PhysicsWorld::get_ignore_layer_collision(int a, int b) const {
    // A layer outside 0-31 answers false, the same as a pair that does collide.
    return layer_ok(a) && layer_ok(b) && !impl_->layers_collide(a, b);
}

namespace {

// Casts refuse non-finite input with one warning per kind of query (a bad value tends to repeat
// every frame).
bool valid_cast(physics_detail::World& w, const char* what, Vec3 origin, Vec3 direction, float max_distance) {
    // An infinite max_distance is the default and means no limit, so only NaN is refused there,
    // while the origin and direction must be finite.
    if (finite(origin) && finite(direction) && !std::isnan(max_distance)) return true;
    // The key holds only the kind of query, so both forms of ray_cast share one warning, whichever
    // values come later.
    w.warn_once(std::string("cast ") + what,
                std::string("physics: ") + what + " from " + physics_detail::text(origin) + " along " +
                    physics_detail::text(direction) + " is not finite; it hits nothing");
    return false;
}

}  // namespace

bool PhysicsWorld::ray_cast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance, LayerMask mask,
                            TriggerQuery triggers) {
    if (!valid_cast(*impl_, "ray_cast", origin, direction, max_distance)) return false;
    return impl_->ray_cast(origin, direction, max_distance, filter_of(mask, triggers), &hit);
}

bool PhysicsWorld::ray_cast(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask,
                            TriggerQuery triggers) {
    if (!valid_cast(*impl_, "ray_cast", origin, direction, max_distance)) return false;
    // The null hit tells the world that the caller wants only a yes or no.
    return impl_->ray_cast(origin, direction, max_distance, filter_of(mask, triggers), nullptr);
}

std::vector<RaycastHit> PhysicsWorld::ray_cast_all(Vec3 origin, Vec3 direction, float max_distance,
                                                   LayerMask mask, TriggerQuery triggers) {
    std::vector<RaycastHit> out;
    ray_cast_all(origin, direction, max_distance, mask, triggers, out);
    return out;
}

void PhysicsWorld::ray_cast_all(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask,
                                TriggerQuery triggers, std::vector<RaycastHit>& out) {
    // Cleared before the check, so a refused cast leaves an empty list and not the hits of the
    // caller's previous query.
    out.clear();
    if (!valid_cast(*impl_, "ray_cast_all", origin, direction, max_distance)) return;
    impl_->ray_cast_all(origin, direction, max_distance, filter_of(mask, triggers), out);
}

bool PhysicsWorld::sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float max_distance,
                               LayerMask mask, TriggerQuery triggers) {
    if (!valid_cast(*impl_, "sphere_cast", origin, direction, max_distance)) return false;
    // A radius of 0 is refused here, since a sphere without size would be a ray; overlap_sphere
    // does accept 0.
    if (!std::isfinite(radius) || radius <= 0) {
        impl_->warn_once("sphere_cast radius", "physics: sphere_cast radius " + physics_detail::num(radius) +
                                                   " must be a number above 0; it hits nothing");
        return false;
    }
    // The shape lives on the stack and is only lent to the world for this one call.
    btSphereShape sphere(radius);
    return impl_->shape_cast(sphere, origin, Quat::identity(), direction, max_distance,
                             filter_of(mask, triggers), &hit);
}

bool PhysicsWorld::capsule_cast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                                float max_distance, LayerMask mask, TriggerQuery triggers) {
    // Both ends are checked because the capsule's centre, length and rotation are all derived from
    // the two.
    if (!valid_cast(*impl_, "capsule_cast", point1, direction, max_distance) ||
        !valid_cast(*impl_, "capsule_cast", point2, direction, max_distance))
        return false;
    if (!std::isfinite(radius) || radius <= 0) {
        impl_->warn_once("capsule_cast radius", "physics: capsule_cast radius " +
                                                    physics_detail::num(radius) +
                                                    " must be a number above 0; it hits nothing");
        return false;
    }
    const Vec3 axis = point2 - point1;
    const float length = axis.length();
    // Bullet's capsule lies along y between its two sphere centres.
    btCapsuleShape capsule(radius, length);
    // Points that coincide give no direction to turn towards, but the capsule is then a sphere and
    // any rotation serves.
    const Quat rotation = length > 1e-6f ? Quat::from_to_rotation(Vec3::up(), axis) : Quat::identity();
    // Bullet's capsule is centred on its own origin, so it is placed at the midpoint of the two
    // points.
    return impl_->shape_cast(capsule, (point1 + point2) * 0.5f, rotation, direction, max_distance,
                             filter_of(mask, triggers), &hit);
}

bool PhysicsWorld::line_cast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask, TriggerQuery triggers) {
    // The end point stands in the direction's place only to be checked, and the 0 is a length that
    // passes the NaN test.
    if (!valid_cast(*impl_, "line_cast", start, end, 0)) return false;
    // The direction is left unnormalised and the length is passed beside it, so the cast stops at
    // the end point. From (0, 0, 0) to (0, 0, 5) it reaches 5 m. Equal points give a zero
    // direction, which hits nothing.
    return impl_->ray_cast(start, end - start, (end - start).length(), filter_of(mask, triggers), &hit);
}

bool PhysicsWorld::line_cast(Vec3 start, Vec3 end, LayerMask mask, TriggerQuery triggers) {
    if (!valid_cast(*impl_, "line_cast", start, end, 0)) return false;
    return impl_->ray_cast(start, end - start, (end - start).length(), filter_of(mask, triggers), nullptr);
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(Vec3 center, float radius, LayerMask mask,
                                                    TriggerQuery triggers) {
    // Radius 0 is allowed and asks which colliders touch the centre point.
    if (!finite(center) || !std::isfinite(radius) || radius < 0) {
        impl_->warn_once("overlap_sphere", "physics: overlap_sphere at " + physics_detail::text(center) +
                                               " radius " + physics_detail::num(radius) +
                                               " is not valid; it finds nothing");
        return {};
    }
    return impl_->overlap_sphere(center, radius, filter_of(mask, triggers));
}

void PhysicsWorld::sync_transforms() {
    impl_->sync_in(0, false);
}

void PhysicsWorld::contact_points(std::vector<Vec3>& out) const {
    out.clear();
    const auto& dispatcher = *impl_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Bullet keeps contact points for pairs that are close but still apart; a positive
            // distance marks those.
            if (p.getDistance() > 0) continue;
            // This is the point on the second object's surface, not the midpoint that ContactPoint
            // holds: shapes 2 cm deep in each other give a point 1 cm from that midpoint.
            const btVector3& w = p.getPositionWorldOnB();
            out.emplace_back(w.x(), w.y(), w.z());
        }
    }
}

size_t PhysicsWorld::collider_count() const {
    return impl_->colliders.size();
}

size_t PhysicsWorld::body_count() const {
    return impl_->bodies.size();
}

void PhysicsWorld::on_physics_begin() {
    impl_->restore_poses();
}
void PhysicsWorld::on_physics_step(float dt) {
    impl_->step(dt);
}
void PhysicsWorld::on_physics_end() {
    impl_->present_poses(impl_->engine.time().physics_step_fraction());
}

}  // namespace engine
