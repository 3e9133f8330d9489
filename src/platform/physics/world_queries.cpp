// Casts and overlaps, and the character controller's sweeps.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "physics/world_impl.h"

namespace engine::physics_detail {

namespace {

// A shape cast that starts overlapping a collider reports it at fraction 0: that is not a hit.
constexpr float kStartOverlap = 1e-5f;  // metres travelled

// For a hit on a compound shape Bullet puts the child's index in m_triangleIndex, which is what
// resolve() takes to find the collider. A hit without local info gives -1, meaning no child.
int child_of(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// Triangle meshes (and any other shape without an exact test below) go through Bullet.
struct MeshRay : btCollisionWorld::ClosestRayResultCallback {
    // Triangles met from behind are skipped, so a ray that starts inside a closed mesh leaves it
    // without a hit, matching the exact tests below.
    MeshRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }
};

// Exact ray tests in a shape's own space: the segment o + t * d, t in [0, 1]. A ray that starts
// inside the shape does not hit it. (Bullet's own convex ray test misses a shape when the ray
// starts within about a centimetre of it, and drifts by as much.)
bool ray_box(const btVector3& o, const btVector3& d, const btVector3& h, float& t, btVector3& n) {
    // All three comparisons must hold for the start to be inside; a start exactly on a face goes
    // on to the slab test.
    if (std::fabs(o.x()) < h.x() && std::fabs(o.y()) < h.y() && std::fabs(o.z()) < h.z()) return false;
    // Slab test: [lo, hi] is the part of the segment inside every slab looked at so far. With h.x
    // = 1, o.x = -3 and d.x = 8, the x slab is entered at t = 2/8 = 0.25 and left at 4/8 = 0.5.
    float lo = 0, hi = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab would divide by nearly zero. It either misses the box
        // outright or is not limited by this axis at all.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        // With a negative direction the far face is met second in t order only after swapping, so
        // t1 is the entry and t2 the exit.
        if (t1 > t2) std::swap(t1, t2);
        // The slab entered last is where the ray reaches the box, so its axis gives the normal.
        if (t1 > lo) lo = t1, axis = i;
        hi = std::min(hi, t2);
        if (lo > hi) return false;
    }
    // No slab was entered after t = 0, so there is no entry face ahead of the start. A start
    // exactly on a face, heading inwards, ends here too, because its t1 of 0 does not exceed lo.
    if (axis < 0) return false;
    t = lo;
    n.setZero();
    // The entry face looks back against the ray: moving towards +x hits the -x face.
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

// Solves a*t² + 2*b*t + c = 0 for the point at distance r from the centre and takes the nearer
// root. With o = (-3, 0, 0), d = (4, 0, 0) and r = 1: c = 8, a = 16, b = -12, disc = 16, so t =
// (12 - 4) / 16 = 0.5, the point x = -1. `t` may be overwritten on a miss, so read it only when
// this returns true.
bool ray_sphere(const btVector3& o, const btVector3& d, float r, float& t) {
    const float c = o.length2() - r * r;
    if (c < 0) return false;
    const float a = d.length2(), b = o.dot(d);
    const float disc = b * b - a * c;
    // A segment of almost no length is refused before the division by a.
    if (disc < 0 || a < 1e-24f) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0 && t <= 1;
}

// The capsule lies along axis k, centred on the origin; hh is half the distance between the
// centres of its end spheres, so the caps reach hh + r. The side is tested as an endless cylinder
// cut at ±hh, then both end spheres, and the nearest entry wins.
bool ray_capsule(const btVector3& o, const btVector3& d, float r, float hh, int k, float& t, btVector3& n) {
    btVector3 on_axis(0, 0, 0);
    // The point of the core segment nearest to the start; a start closer to it than r is inside
    // the capsule.
    on_axis[k] = std::clamp(o[k], -hh, hh);
    if ((o - on_axis).length2() < r * r) return false;
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    // Any value above 1 stands for no hit, since the segment ends at t = 1.
    float best = 2;
    const float a = d[i] * d[i] + d[j] * d[j];
    // A ray along the axis never crosses the side, and a would be a zero divisor; only the end
    // spheres can stop it.
    if (a > 1e-24f) {
        const float b = o[i] * d[i] + o[j] * d[j], c = o[i] * o[i] + o[j] * o[j] - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float tc = (-b - std::sqrt(disc)) / a;
            // Beyond ±hh the endless cylinder is not part of the capsule, and the caps decide. A
            // tc above 1 may get through here; the final check on `best` drops it.
            if (tc >= 0 && std::fabs(o[k] + tc * d[k]) <= hh) {
                best = tc;
                n = o + d * tc;
                n[k] = 0;
            }
        }
    }
    for (float end : {-hh, hh}) {
        btVector3 e(0, 0, 0);
        e[k] = end;
        float ts;
        // ray_sphere must come first in the condition, as it is what sets ts.
        if (ray_sphere(o - e, d, r, ts) && ts < best) {
            best = ts;
            n = o + d * ts - e;
        }
    }
    if (best > 1) return false;
    t = best;
    // Either branch left n as the vector from the core segment to the hit point, about r long, so
    // it only needs scaling.
    n.normalize();
    return true;
}

// Walks the colliders whose boxes the ray crosses and keeps the nearest hit (or every hit).
struct RayVisitor : btBroadphaseRayCallback {
    using Hit = RayHitRec;
    RayVisitor(const World& w, QueryFilter f, const btVector3& from, const btVector3& to, bool all)
        : world(w), filter(f), from(from), to(to), all(all) {
        // Bullet's tree walk reads the inverse direction, signs and length set here and tests
        // boxes with them. `from` and `to` must differ, or there is no direction to normalize; the
        // callers refuse casts of zero length.
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge finite inverse, not an infinity that could turn into
            // NaN in the box test.
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // dir has unit length, so this is the segment's length in metres, the unit the box test
        // measures in.
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (!world.proxy_passes(proxy, filter)) return true;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const ProxyOwner* owner = owner_of(object);
        if (owner->kind == ProxyOwner::Kind::Body) {
            const auto& b = static_cast<const BodyRec&>(*owner);
            const btTransform& at = object->getWorldTransform();
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
                // solids is kept in child order, so one index names both the record and its child
                // shape. Reordering one without the other would report the wrong collider.
                ColliderRec* c = b.solids[static_cast<size_t>(i)];
                // proxy_passes() lets every body through, so trigger and layer filtering of its
                // parts happens here.
                if (world.accepts(*c, filter))
                    test(*c, *object, at * b.compound->getChildTransform(i), *b.compound->getChildShape(i));
            }
        } else {
            test(*static_cast<ColliderRec*>(const_cast<ProxyOwner*>(owner)), *object,
                 object->getWorldTransform(), *object->getCollisionShape());
        }
        return true;
    }
    void test(ColliderRec& c, const btCollisionObject& object, const btTransform& at,
              const btCollisionShape& shape) {
        // Moving the segment into the shape's space changes neither its length nor its parameter,
        // so t from any shape compares directly with t from another and with Bullet's fractions.
        const btVector3 o = at.invXform(from);
        // A direction is only rotated, not shifted; the transpose of a rotation is its inverse.
        const btVector3 d = at.getBasis().transpose() * (to - from);
        float t = 0;
        btVector3 n(0, 0, 0);
        bool hit = false;
        switch (shape.getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                // Bullet stores a box's extents with the collision margin taken off; this returns
                // the full size.
                hit = ray_box(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), t, n);
                break;
            case SPHERE_SHAPE_PROXYTYPE:
                hit = ray_sphere(o, d, static_cast<const btSphereShape&>(shape).getRadius(), t);
                if (hit) n = (o + d * t).normalized();
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto& cap = static_cast<const btCapsuleShape&>(shape);
                hit = ray_capsule(o, d, cap.getRadius(), cap.getHalfHeight(), cap.getUpAxis(), t, n);
                break;
            }
            default: {
                MeshRay cb(from, to);
                // Starting from the best hit so far lets Bullet skip triangles farther away. When
                // collecting every hit this must not be done, or a mesh behind another collider
                // would be lost.
                if (!all) cb.m_closestHitFraction = best_fraction;
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to),
                                                const_cast<btCollisionObject*>(&object), &shape, at, cb);
                // This normal is already in world space, so it must not go through the rotation
                // that the exact tests' normals need.
                if (cb.hasHit()) return keep(c, cb.m_closestHitFraction, cb.m_hitNormalWorld);
                return;
            }
        }
        if (hit) keep(c, t, at.getBasis() * n);
    }
    void keep(ColliderRec& c, float fraction, const btVector3& normal) {
        if (all) return hits.push_back({&c, fraction, normal});
        // best_fraction starts at 1, so the test on `best` is what lets a first hit at the very
        // end of the ray count. On a tie the collider visited first stays.
        if (fraction >= best_fraction && best) return;
        best = &c;
        best_fraction = fraction;
        best_normal = normal;
    }
    const World& world;
    QueryFilter filter;
    btVector3 from, to;
    bool all;
    ColliderRec* best = nullptr;
    float best_fraction = 1;
    btVector3 best_normal{0, 0, 0};
    std::vector<Hit> hits;  // every hit, when `all`: a buffer the world keeps for its capacity
};

// Keeps the nearest accepted hit of a shape cast. Bullet uses m_closestHitFraction to skip farther
// candidates, so a refused hit must leave it unchanged, or valid hits behind it would be lost.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(const World& w, QueryFilter f, float length) : world(w), filter(f), length(length) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return world.proxy_passes(p, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        // The fraction is turned into metres so the limit does not depend on the cast's length:
        // over 10 m, a fraction of 5e-7 is 5e-6 m and is dropped as a starting overlap.
        if (r.m_hitFraction * length <= kStartOverlap || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        ColliderRec* c = world.resolve(r.m_hitCollisionObject, child_of(r.m_localShapeInfo));
        // The broadphase check passes whole bodies, so the part actually hit is filtered here.
        if (!c || !world.accepts(*c, filter)) return m_closestHitFraction;
        best = c;
        m_closestHitFraction = r.m_hitFraction;
        point = r.m_hitPointLocal;  // world space for sweeps
        normal = normal_in_world
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    const World& world;
    QueryFilter filter;
    float length;
    ColliderRec* best = nullptr;
    btVector3 point, normal;
};

// Gathers the colliders that touch a probe. Bullet reports contact by contact, and one collider
// may give several, hence the set.
struct Overlap : btCollisionWorld::ContactResultCallback {
    Overlap(const World& w, QueryFilter f, const btCollisionObject& probe)
        : world(w), filter(f), probe(probe) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return world.proxy_passes(p, filter); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are merely close, with a positive distance; those are
        // not overlaps.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the other side and its child index are
        // picked together.
        const bool probe_first = w0->getCollisionObject() == &probe;
        ColliderRec* c = world.resolve(probe_first ? w1->getCollisionObject() : w0->getCollisionObject(),
                                       probe_first ? index1 : index0);
        if (c && world.accepts(*c, filter)) found.insert(c);
        return 0;
    }
    const World& world;
    QueryFilter filter;
    const btCollisionObject& probe;
    std::unordered_set<ColliderRec*> found;
};

// Whether `c` is part of the controller: its own object tree passes through.
bool in_tree(const ColliderRec& c, const GameObject& root) {
    return c.collider->object().is_child_of(root);
}

// Filters in two stages: passes() drops whole proxies before Bullet does costly work, accepts()
// checks the collider that was actually hit. Both are needed, because a body is one proxy whose
// parts may sit on objects with other layers or in other places of the hierarchy.
struct ControllerFilter {
    const World& world;
    const ColliderRec& self;
    bool passes(const btBroadphaseProxy* p) const {
        const ProxyOwner* o = owner_of(static_cast<const btCollisionObject*>(p->m_clientObject));
        // A proxy without an owner has no record to judge by, so it never blocks the controller.
        if (!o || o == &self || o->trigger) return false;
        // Its own tree is passed through anyway: leave it out before Bullet computes the contact
        // (a car's body overlaps its own controller, and penetration tests are the dear ones).
        const GameObject& me = self.collider->object();
        // For a body the tree test uses the body's own object here; its parts are tested one by
        // one in accepts().
        const Body* body = o->kind == ProxyOwner::Kind::Body ? static_cast<const BodyRec&>(*o).body : nullptr;
        if (o->kind == ProxyOwner::Kind::Collider ? in_tree(static_cast<const ColliderRec&>(*o), me)
                                                  : body && body->object().is_child_of(me))
            return false;
        return world.layers_collide(me.layer(), o->layer);
    }
    // Takes null, so the result of resolve() can be passed straight in.
    bool accepts(const ColliderRec* c) const {
        return c && c != &self && !c->trigger && !in_tree(*c, self.collider->object()) &&
               world.layers_collide(self.collider->object().layer(), c->collider->object().layer());
    }
};

struct ControllerSweep : btCollisionWorld::ConvexResultCallback {
    ControllerSweep(const World& w, const ColliderRec& self, const btVector3& motion)
        : filter{w, self}, world(w), motion(motion) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.passes(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        // Farther hits are refused first, before the normal is worked out and the collider looked
        // up.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const btVector3 n = normal_in_world
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we move away from (or along) do not stop us; this also frees a capsule that
        // starts touching a wall.
        if (n.dot(motion) >= -1e-7f) return m_closestHitFraction;
        // A refused collider leaves the closest fraction alone, so the sweep goes on to what
        // stands behind it.
        if (!filter.accepts(world.resolve(r.m_hitCollisionObject, child_of(r.m_localShapeInfo))))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit.fraction = r.m_hitFraction;
        hit.point = to_vec(r.m_hitPointLocal);
        hit.normal = to_vec(n.normalized());
        found = true;
        return r.m_hitFraction;
    }
    ControllerFilter filter;
    const World& world;
    btVector3 motion;
    SweepHit hit;
    bool found = false;
};

// Finds the single deepest overlap of the controller and the direction out of it. `push` stays
// exactly zero when nothing counts, which is how depenetrate_controller() knows it is done.
struct ControllerOverlap : btCollisionWorld::ContactResultCallback {
    ControllerOverlap(const World& w, const ColliderRec& self) : filter{w, self}, world(w), self(self) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.passes(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const bool self_first = w0->getCollisionObject() == self.object.get();
        // Distances are negative inside, so deeper means smaller: -0.02 replaces the starting
        // -0.001, and a later -0.01 is then ignored.
        if (cp.getDistance() >= deepest) return 0;
        if (!filter.accepts(world.resolve(self_first ? w1->getCollisionObject() : w0->getCollisionObject(),
                                          self_first ? index1 : index0)))
            return 0;
        // Depth and direction are updated together, and only for an accepted collider, so they
        // describe the same contact.
        deepest = cp.getDistance();
        // The normal points from body 1 towards body 0: out of the other shape when we are body 0.
        push = self_first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
    ControllerFilter filter;
    const World& world;
    const ColliderRec& self;
    float deepest = -1e-3f;  // shallower overlaps are the skin the sweeps keep
    btVector3 push{0, 0, 0};
};

// What stands in the way of a body's swept move: everything solid that collides with its layer
// except dynamic bodies (the step pushes those) and its own parts.
struct BodySweep : btCollisionWorld::ConvexResultCallback {
    BodySweep(const World& w, const BodyRec& self, const btVector3& motion)
        : world(w), self(self), motion(motion) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        const ProxyOwner* o = owner_of(static_cast<const btCollisionObject*>(p->m_clientObject));
        // `moving` marks dynamic bodies only, so kinematic bodies still stop the move. The group
        // check leaves out the body's own proxies before Bullet sweeps against them.
        if (!o || o == &self || o->trigger || o->moving || o->group == self.group) return false;
        return world.layers_collide(self.layer, o->layer);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        const btVector3 n = normal_in_world
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= -1e-7f) return m_closestHitFraction;  // moving away from it or along it
        const ColliderRec* c = world.resolve(r.m_hitCollisionObject, child_of(r.m_localShapeInfo));
        // Checked again per collider, since one proxy can carry parts from several objects.
        if (!c || c->trigger || c->body == &self || in_tree(*c, self.body->object()))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit.fraction = r.m_hitFraction;
        hit.point = to_vec(r.m_hitPointLocal);
        hit.normal = to_vec(n.normalized());
        found = true;
        return r.m_hitFraction;
    }
    const World& world;
    const BodyRec& self;
    btVector3 motion;
    SweepHit hit;
    bool found = false;
};

}  // namespace

// `offset` is what the move has covered already: apply_move() can sweep each slide from where the
// last one ended without moving the Bullet body in between. The body and its compound must exist.
// `hit` is written only when this returns true.
bool World::sweep_body(BodyRec& b, Vec3 offset, Vec3 motion, SweepHit& hit) {
    if (motion.sqr_length() < 1e-14f) return false;
    BodySweep cb(*this, b, to_bt(motion));
    const btTransform frame = b.rb->getWorldTransform();
    // Each solid part sweeps on its own; the callback keeps the nearest hit of them all.
    for (ColliderRec* r : b.solids) {
        // Bullet can sweep only convex shapes. The child index is checked against the compound as
        // it is now, because it is used to read the child's transform.
        if (!r->shape || !r->shape->isConvex() || r->child < 0 || r->child >= b.compound->getNumChildShapes())
            continue;
        // Child transforms are relative to the Bullet body's frame, so the product is the part's
        // place in the world.
        btTransform from = frame * b.compound->getChildTransform(r->child);
        from.setOrigin(from.getOrigin() + to_bt(offset));
        btTransform to = from;
        to.setOrigin(from.getOrigin() + to_bt(motion));
        world->convexSweepTest(static_cast<btConvexShape*>(r->shape.get()), from, to, cb, 0);
    }
    if (!cb.found) return false;
    hit = cb.hit;
    return true;
}

// Bit n of the mask admits layer n: mask 8 (binary 1000) accepts layer 3 only. The & 31 keeps the
// shift within the mask's 32 bits. The layer is read from the collider's object, not from the
// proxy.
bool World::accepts(const ColliderRec& c, QueryFilter f) const {
    if (c.trigger && !f.triggers) return false;
    return (f.mask >> (c.collider->object().layer() & 31)) & 1u;
}

bool World::proxy_passes(const btBroadphaseProxy* p, QueryFilter f) const {
    const ProxyOwner* o = owner_of(static_cast<const btCollisionObject*>(p->m_clientObject));
    if (!o) return false;
    if (o->kind == ProxyOwner::Kind::Body) return true;  // its parts are tested one by one
    return accepts(static_cast<const ColliderRec&>(*o), f);
}

float World::reach(Vec3 origin, float max_distance) const {
    // Beyond a kilometre, clip the cast at the far side of everything: "unlimited" stays precise.
    if (max_distance <= 1000.0f) return max_distance;
    btVector3 lo, hi;
    broadphase->getBroadphaseAabb(lo, hi);
    const Vec3 o = origin;
    // On each axis, the distance to the farther side of the box around everything; the length of
    // the three together reaches its farthest corner. From the origin, with a box from -10 to 30
    // on each axis, that is about 52 m, so an infinite cast becomes one of about 53 m.
    const Vec3 far{std::max(std::fabs(lo.x() - o.x), std::fabs(hi.x() - o.x)),
                   std::max(std::fabs(lo.y() - o.y), std::fabs(hi.y() - o.y)),
                   std::max(std::fabs(lo.z() - o.z), std::fabs(hi.z() - o.z))};
    // The extra metre keeps the last surface clear of the segment's end. An infinite distance
    // becomes finite here, which the callers need to compute an end point.
    return std::min(max_distance, far.length() + 1.0f);
}

// Normalizes the normal itself, so callers may pass one of any length except zero.
void World::fill_hit(RaycastHit& hit, const ColliderRec& c, Vec3 point, Vec3 normal, float distance) const {
    hit.point = point;
    hit.normal = normal.normalized();
    hit.distance = distance;
    hit.collider = c.collider;
    hit.object = &c.collider->object();
    hit.body = c.body ? c.body->body : nullptr;
    // A collider that reports to a body gives the body's object as the transform, while `object`
    // stays the collider's own.
    hit.transform = c.body ? &c.body->body->object() : &c.collider->object();
}

bool World::ray_cast(Vec3 origin, Vec3 direction, float max_distance, QueryFilter f, RaycastHit* hit) {
    const float len = direction.length();
    // Written as a negation so that a NaN distance is refused too; a distance of zero passes here
    // and is refused below.
    if (len < 1e-12f || !(max_distance >= 0)) return false;
    const Vec3 d = direction / len;
    const float length = reach(origin, max_distance);
    if (!(length > 0)) return false;
    const btVector3 from = to_bt(origin), to = to_bt(origin + d * length);
    RayVisitor visit(*this, f, from, to, false);
    broadphase->rayTest(from, to, visit);
    if (!visit.best) return false;
    // A null `hit` asks only whether anything is in the way. Fractions are of the clipped length,
    // not of max_distance: 0.2 of a 50 m ray is 10 m.
    if (hit)
        fill_hit(*hit, *visit.best, origin + d * (visit.best_fraction * length), to_vec(visit.best_normal),
                 visit.best_fraction * length);
    return true;
}

void World::ray_cast_all(Vec3 origin, Vec3 direction, float max_distance, QueryFilter f,
                         std::vector<RaycastHit>& out) {
    // Cleared before any check, so a refused cast leaves an empty list and not old results.
    out.clear();
    const float len = direction.length();
    if (len < 1e-12f || !(max_distance >= 0)) return;
    const Vec3 d = direction / len;
    const float length = reach(origin, max_distance);
    if (!(length > 0)) return;
    const btVector3 from = to_bt(origin), to = to_bt(origin + d * length);
    RayVisitor visit(*this, f, from, to, true);
    // Borrows the world's buffer to reuse its capacity; the swap at the end gives it back.
    visit.hits.swap(ray_hits);
    visit.hits.clear();
    broadphase->rayTest(from, to, visit);
    // A mesh may report several triangles: keep each collider's nearest.
    auto& hits = visit.hits;
    std::sort(hits.begin(), hits.end(), [](auto& x, auto& y) {
        // Equal distances fall back to registration order, so the result does not depend on how
        // the tree was walked.
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.collider->serial < y.collider->serial;
    });
    // Marking records with a fresh number avoids clearing marks between casts. It is raised before
    // use, so it differs from a new record's 0.
    const uint64_t pass = ++ray_pass;
    for (auto& h : hits) {
        // The list is sorted, so the first hit seen of a collider is its nearest.
        if (h.collider->ray_pass == pass) continue;
        h.collider->ray_pass = pass;
        RaycastHit& r = out.emplace_back();
        fill_hit(r, *h.collider, origin + d * (h.fraction * length), to_vec(h.normal), h.fraction * length);
    }
    visit.hits.swap(ray_hits);
}

bool World::shape_cast(btConvexShape& shape, Vec3 from, Quat rotation, Vec3 direction, float max_distance,
                       QueryFilter f, RaycastHit* hit) {
    const float len = direction.length();
    if (len < 1e-12f || !(max_distance >= 0)) return false;
    const Vec3 d = direction / len;
    const float length = reach(from, max_distance);
    if (!(length > 0)) return false;
    // Both ends share one rotation: the shape slides without turning.
    const btTransform start(to_bt(rotation), to_bt(from)), end(to_bt(rotation), to_bt(from + d * length));
    ClosestSweep cb(*this, f, length);
    world->convexSweepTest(&shape, start, end, cb, 0);
    if (!cb.best) return false;
    // The distance is how far the shape travels, not the gap to the contact point: a sphere of
    // radius 1 cast straight at a wall 10 m from its centre reports about 9.
    if (hit) fill_hit(*hit, *cb.best, to_vec(cb.point), to_vec(cb.normal), cb.m_closestHitFraction * length);
    return true;
}

std::vector<Collider*> World::overlap_sphere(Vec3 center, float radius, QueryFilter f) {
    // A zero or negative radius still probes with a tiny sphere.
    btSphereShape sphere(std::max(radius, kMinExtent));
    // The probe lives on the stack and is never added to the world, so there is nothing to take
    // out afterwards.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    Overlap cb(*this, f, probe);
    world->contactTest(&probe, cb);
    std::vector<ColliderRec*> found(cb.found.begin(), cb.found.end());
    // The set's order depends on addresses; sorting by registration gives callers a repeatable
    // one.
    std::sort(found.begin(), found.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (ColliderRec* r : found) out.push_back(r->collider);
    return out;
}

// --- the character controller ---------------------------------------------------------------------

bool World::sweep_controller(ColliderRec& self, Vec3 from, Vec3 to, SweepHit& hit) {
    // The shape must be convex, as the cast below does not check it. `from` and `to` are centres
    // of the shape, which is swept unrotated whatever its object's rotation.
    if (!self.shape || (to - from).sqr_length() < 1e-14f) return false;
    const btVector3 motion = to_bt(to - from);
    ControllerSweep cb(*this, self, motion);
    world->convexSweepTest(static_cast<btConvexShape*>(self.shape.get()),
                           btTransform(btQuaternion::getIdentity(), to_bt(from)),
                           btTransform(btQuaternion::getIdentity(), to_bt(to)), cb, 0);
    if (!cb.found) return false;
    hit = cb.hit;
    return true;
}

Vec3 World::depenetrate_controller(ColliderRec& self, Vec3 center) {
    if (!self.object) return center;
    // Each pass undoes only the deepest overlap, and leaving one collider may press into another,
    // so it tries again up to four times. After a fourth push only the returned centre includes
    // it; the collision object stands where that pass tested.
    for (int i = 0; i < 4; ++i) {
        self.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
        ControllerOverlap cb(*this, self);
        world->contactTest(self.object.get(), cb);
        if (cb.push.isZero()) break;
        // deepest is negative, so its negation is the way out: with -0.05 and a push of (0, 1, 0)
        // the centre rises by 0.05.
        center += to_vec(cb.push) * -cb.deepest;
    }
    return center;
}

void World::place_controller(ColliderRec& self) {
    if (!self.object) return;
    btTransform frame = collider_frame(self);
    if (!std::isfinite(frame.getOrigin().x()) || !std::isfinite(frame.getOrigin().y()) ||
        !std::isfinite(frame.getOrigin().z()))
        return;
    self.object->setWorldTransform(frame);
    // Setting the transform does not move the object's box in the broadphase; without this,
    // queries would look for it at its old place.
    world->updateSingleAabb(self.object.get());
    // Records the placement just applied. The early return above leaves both the collision object
    // and the stamp as they were.
    self.stamp = stamp_of(self.collider->object());
}

}  // namespace engine::physics_detail
