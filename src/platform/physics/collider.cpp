/*
 * Ties colliders to the physics world and turns their shapes into world-space boxes. Enabling
 * registers a collider and disabling or destroying it takes it out again. Each concrete class
 * packs its fields into an unscaled ColliderShape, and bounds() applies the object's scale,
 * rotation and position to that. Bounds therefore work without a world record, straight from the
 * object's current placement.
 */
#include "physics/collider.h"

#include <algorithm>

#include "core/engine.h"
#include "physics/body.h"
#include "physics/physics_world.h"
#include "physics/world_impl.h"

namespace engine {

namespace {

Vec3 abs3(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The box around a box of half extents `half` turned by `q` around `c`.
Bounds turned_box(Vec3 c, Quat q, Vec3 half) {
    // Summing the absolute parts of the three turned half edges gives the farthest reach on each
    // world axis. Half extents (1, 1, 1) turned 45 degrees about z reach 0.707 + 0.707 = 1.414 in
    // x and y, and 1 in z.
    const Vec3 ax = q * Vec3(half.x, 0, 0), ay = q * Vec3(0, half.y, 0), az = q * Vec3(0, 0, half.z);
    const Vec3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                 std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                 std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {c - e, c + e};
}

}  // namespace

Collider::~Collider() {
    // A collider without a record is already out of the world, so there is nothing to remove.
    if (rec_ && world_) world_->impl().remove_collider(*this, false);
}

void Collider::on_enabled() {
    world_ = &engine().service<PhysicsWorld>();
    world_->impl().add_collider(*this);
}

void Collider::on_disabled() {
    if (world_) world_->impl().remove_collider(*this, true);
}

Body* Collider::attached_body() const {
    // While registered, the record's answer wins over the object tree.
    if (rec_) return rec_->body ? rec_->body->body : nullptr;
    if (collider_shape().kind == ColliderShape::Kind::Controller) return nullptr;
    for (const GameObject* o = &object(); o; o = o->parent())
        if (Body* b = o->get_component<Body>()) return b;
    return nullptr;
}

Bounds Collider::bounds() const {
    const ColliderShape d = collider_shape();
    const GameObject& o = object();
    // A mirrored object has negative scale, which would otherwise swap a box's min and max.
    const Vec3 s = abs3(o.lossy_scale());
    const Vec3 c = o.transform_point(d.center);
    const Quat q = o.rotation();
    switch (d.kind) {
        case ColliderShape::Kind::Box:
            return turned_box(c, q, abs3(Vec3::scale(d.size, s)) * 0.5f);
        case ColliderShape::Kind::Sphere: {
            const float r = std::fabs(d.radius) * std::max({s.x, s.y, s.z});
            return {c - Vec3(r, r, r), c + Vec3(r, r, r)};
        }
        case ColliderShape::Kind::Capsule: {
            // The axis indexes vectors below, so an out-of-range direction must be clamped first.
            const int axis = std::clamp(d.direction, 0, 2);
            const float r = std::fabs(d.radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            // Half the distance between the cap centres: height 2 and radius 0.5 at scale 1 give
            // 0.5, while height 0.8 gives 0, a sphere.
            const float half = std::max(0.0f, std::fabs(d.height) * s[axis] * 0.5f - r);
            Vec3 along;
            along[axis] = half;
            const Vec3 a = q * along;
            return {Vec3::min(c - a, c + a) - Vec3(r, r, r), Vec3::max(c - a, c + a) + Vec3(r, r, r)};
        }
        case ColliderShape::Kind::Controller: {
            const float r = std::fabs(d.radius) * std::max(s.x, s.z);
            // A controller's box ignores the object's rotation, and this half height includes the
            // caps, so it never drops below the radius.
            const float half = std::max(std::fabs(d.height) * s.y * 0.5f, r);
            return {c - Vec3(r, half, r), c + Vec3(r, half, r)};
        }
        case ColliderShape::Kind::Mesh: {
            Bounds local;
            if (!physics_detail::primitive_bounds(d.mesh, local)) return {o.position(), o.position()};
            // Starts from a real corner so that no point outside the mesh's box stretches the
            // result.
            Bounds out{o.transform_point(local.min), o.transform_point(local.min)};
            for (int i = 0; i < 8; ++i)
                out.encapsulate(
                    o.transform_point({i & 1 ? local.max.x : local.min.x, i & 2 ? local.max.y : local.min.y,
                                       i & 4 ? local.max.z : local.min.z}));
            return out;
        }
    }
    return {c, c};
}

// shape_watched() returns true for this class, so any field read here must be Watched.
ColliderShape BoxCollider::collider_shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("isTrigger", &Collider::isTrigger);
}

ColliderShape SphereCollider::collider_shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius)
        .field("isTrigger", &Collider::isTrigger);
}

ColliderShape CapsuleCollider::collider_shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    // Passed on unclamped; bounds() limits it for itself.
    s.direction = direction;
    return s;
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction)
        .field("isTrigger", &Collider::isTrigger);
}

}  // namespace engine
