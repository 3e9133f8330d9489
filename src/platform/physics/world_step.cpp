// One physics step: sync into Bullet, step, write back, deliver contacts.
#include <algorithm>

#include "physics/character_controller.h"
#include "physics/world_impl.h"

namespace engine::physics_detail {

namespace {

bool same3(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool same_fields(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && same3(a.center, b.center) && same3(a.size, b.size) && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.mesh == b.mesh;
}

bool near_frame(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

bool by_serial(const PairKey& x, const PairKey& y) {
    return x.a->serial != y.a->serial ? x.a->serial < y.a->serial : x.b->serial < y.b->serial;
}

}  // namespace

void World::step(float dt) {
    if (colliders.empty() && bodies.empty()) return;
    sync_in(dt, true);
    world->stepSimulation(dt, 0, dt);
    sync_out();
    deliver_contacts();
}

void World::sync_in(float dt, bool stepping) {
    // Colliders first: a body rebuilds its compound once, after all its parts have changed.
    take_changes();
    sync_colliders();
    // sync_body does nothing for a body that sleeps and has nothing new: its fields, placement,
    // parents and layer as last seen, no forces or moves waiting, not kinematic or interpolated
    // (those are looked at every step). Syncing one body never wakes another, so the bodies that
    // are looked at are synced in the order of the full walk.
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = *bodies[i];
        if (b.listed || b.pending || b.was_active || b.kinematic || b.interpolate || b.presenting ||
            b.shape_dirty || !b.in_world || b.rb->isActive())
            sync_body(b, dt, stepping);
    }
}

// One walk over the engine's change reports: the colliders of the changed objects are synced now,
// their bodies at the next stepping sync (a query's sync does not apply velocities or forces).
void World::take_changes() {
    to_sync.clear();
    engine.take_changed_objects(changed);
    for (GameObject* o : changed) {
        if (!o) continue;
        for (auto& comp : o->components()) {
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->rec_)
                to_sync.push_back(c->rec_);
            else if (auto* body = dynamic_cast<Body*>(comp.get()); body && body->rec_)
                body->rec_->listed = true;
        }
    }
}

// sync_collider does nothing for a collider whose fields, object placement, parents and layer are as
// last seen. The engine lists the objects that changed, a write to a Watched shape field included;
// the few colliders with fields of another kind are compared here. The colliders found go through
// sync_collider in the order of the full walk, so what they do to the Bullet world happens in the
// same order as if every collider had been visited.
void World::sync_colliders() {
    for (ColliderRec* r : polled) {
        const Collider& c = *r->collider;
        if ((!r->is_controller() && c.isTrigger) != r->applied_trigger ||
            !same_fields(c.collider_shape(), r->raw))
            to_sync.push_back(r);
    }
    to_sync.insert(to_sync.end(), rebuilds.begin(), rebuilds.end());
    rebuilds.clear();
    if (to_sync.empty()) return;
    std::sort(to_sync.begin(), to_sync.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->index < y->index; });
    to_sync.erase(std::unique(to_sync.begin(), to_sync.end()), to_sync.end());
    for (ColliderRec* r : to_sync) sync_collider(*r);
}

void World::sync_collider(ColliderRec& r) {
    Collider& c = *r.collider;
    GameObject& o = c.object();
    if (r.needs_rebuild) return build(r);
    if ((!r.is_controller() && c.isTrigger) != r.applied_trigger) return build(r);
    if (!same_fields(c.collider_shape(), r.raw)) return build(r);
    const Stamp s = stamp_of(o);
    if (s.tree != r.stamp.tree && !r.is_controller() && find_body(c) != r.body) return build(r);
    if (s.pose != r.stamp.pose) {
        const Vec3 scale = o.lossy_scale();
        if (finite(scale) && !same3(scale, r.applied_scale)) return build(r);
        if (r.role == ColliderRec::Role::Standalone) {
            place_standalone(r);
        } else if (r.role == ColliderRec::Role::Compound) {
            const btTransform local = object_frame(r.body->body->object()).inverse() * collider_frame(r);
            if (!near_frame(local, r.local)) r.body->shape_dirty = true;
        }
    }
    if (r.role == ColliderRec::Role::Standalone && o.layer() != r.layer) {
        r.layer = o.layer();
        readd(r);
    }
    r.stamp = s;
}

void World::sync_body(BodyRec& b, float dt, bool stepping) {
    Body& body = *b.body;
    GameObject& o = body.object();
    read_body_fields(b, false);
    const bool changed = body.isKinematic != b.kinematic || body.mass != b.mass ||
                         body.useGravity != b.gravity || !(body.freezeRotation == b.freeze);
    if (changed) {
        if (b.in_world) world->removeRigidBody(b.rb.get());
        b.in_world = false;
        b.kinematic = body.isKinematic;
        b.mass = body.mass;
        b.gravity = body.useGravity;
        b.freeze = body.freezeRotation;
        apply_body_kind(b);
        add_to_world(b);
    }
    if (o.layer() != b.layer && b.in_world) {
        b.layer = o.layer();
        world->removeRigidBody(b.rb.get());
        add_to_world(b);
    }
    const Stamp s = stamp_of(o);
    if (s.tree != b.stamp.tree) {
        int depth = 0;
        for (const GameObject* p = o.parent(); p; p = p->parent()) ++depth;
        b.depth = depth;
        bodies_need_sort = true;
    }
    b.interpolate = body.interpolation == RigidbodyInterpolation::interpolate;
    if (b.presenting && s == b.presented_stamp) {
        // The object shows a blend between steps: physics keeps its own pose (the step restores it).
    } else if (b.shape_dirty) {
        rebuild_body(b);
    } else if (s.pose != b.stamp.pose) {
        if (!same3(o.position(), b.curr_pos)) b.history = false;  // a jump: nothing to blend across
        place_body(b);
    }
    b.stamp = s;

    btRigidBody& rb = *b.rb;
    b.was_active = rb.isActive();
    if (!stepping) return;
    b.listed = false;
    if (b.kinematic) {
        body.force_ = body.torque_ = body.impulse_ = body.angular_impulse_ = Vec3::zero();
        b.pending = false;
        b.step_velocity = body.velocity;
        return;
    }
    if (!same3(body.velocity, b.synced_velocity)) {
        rb.setLinearVelocity(to_bt(body.velocity));
        rb.activate(true);
        b.synced_velocity = body.velocity;
    }
    const Vec3 zero;
    if (!same3(body.force_, zero) || !same3(body.torque_, zero) || !same3(body.impulse_, zero) ||
        !same3(body.angular_impulse_, zero)) {
        rb.applyCentralForce(to_bt(body.force_));
        rb.applyTorque(to_bt(body.torque_));
        rb.applyCentralImpulse(to_bt(body.impulse_));
        rb.applyTorqueImpulse(to_bt(body.angular_impulse_));
        rb.activate(true);
        body.force_ = body.torque_ = body.impulse_ = body.angular_impulse_ = zero;
    }
    if (b.drag > 0) rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + b.drag * dt)));
    if (b.angular_drag > 0)
        rb.setAngularVelocity(rb.getAngularVelocity() * (1.0f / (1.0f + b.angular_drag * dt)));
    apply_move(b, dt);
    b.pending = !same3(body.move_rate_, zero);  // a move lasts into the next frame's steps
    b.step_velocity = to_vec(rb.getLinearVelocity());
    b.was_active = rb.isActive();
}

void World::sync_out() {
    if (bodies_need_sort) {
        std::stable_sort(bodies.begin(), bodies.end(), [](auto& x, auto& y) { return x->depth < y->depth; });
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->index = i;
        bodies_need_sort = false;
    }
    // Parents first: a child body's world placement is written through its parent's new one.
    written.clear();
    awake.clear();
    any_fell_asleep = false;
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.in_world) continue;
        btRigidBody& rb = *b.rb;
        // Asleep all through the step: Bullet left its placement and its (zero) velocity alone.
        const bool active = b.was_active || rb.isActive();
        if (!active && !b.interpolate) continue;
        if (b.was_active && !rb.isActive()) any_fell_asleep = true;
        Body& body = *b.body;
        if (active) awake.push_back(&b);
        if (!b.kinematic && active) {
            const btTransform t = rb.getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.com);
            GameObject& o = body.object();
            o.set_position(to_vec(t.getOrigin()));
            o.set_rotation(to_quat(t.getRotation()));
            written.push_back(&b);
        }
        // The world's own write: not a change the next step must look at.
        body.velocity.set_unnoticed(to_vec(rb.getLinearVelocity()));
        b.synced_velocity = body.velocity;
        if (b.interpolate && !b.kinematic) remember_pose(b);
    }
    // Our own writes are not hand moves: remember the stamps they left. (A body below a written
    // one is moved along with it, and follows at the next step like any hand move.)
    for (BodyRec* b : written) {
        b->stamp = stamp_of(b->body->object());
        for (ColliderRec* r : b->solids) r->stamp = stamp_of(r->collider->object());
    }
}

Vec3 World::velocity_of(const ColliderRec& r) const {
    if (r.body) return r.body->step_velocity;
    if (r.is_controller()) return static_cast<const CharacterController*>(r.collider)->velocity();
    return Vec3::zero();
}

// Bullet left this object's pairs alone in the step: a static collider or a body asleep all through
// it. A pair of two such sides still has the manifold of the last step that touched it, so its
// contact goes on unchanged and nothing about it needs looking at. Triggers are never dormant: their
// pairs are refreshed every step.
bool World::dormant(const btCollisionObject* o) const {
    const ProxyOwner* p = owner_of(o);
    if (!p || p->trigger) return false;
    if (p->kind == ProxyOwner::Kind::Body) {
        const BodyRec& b = *static_cast<const BodyRec*>(p);
        return !b.was_active && !b.rb->isActive();
    }
    const ColliderRec& r = *static_cast<const ColliderRec*>(p);
    return r.role == ColliderRec::Role::Standalone && !r.body && !r.is_controller();
}

// What dormant() finds, read from the Bullet object alone, while no body fell asleep in the step (so
// an inactive body was asleep as the step began): a sleeping body, or a static collider, that is
// not a trigger (the one collider built without contact response). Riders and controllers are
// neither static nor bodies.
bool World::quiet(const btCollisionObject* o) {
    return !o->isActive() && o->hasContactResponse() && o->getUserPointer() &&
           (o->isStaticObject() || btRigidBody::upcast(o));
}

bool World::dormant(const ColliderRec& r) const {
    if (r.role == ColliderRec::Role::Compound) return r.body && dormant(r.body->rb.get());
    return r.object && dormant(r.object.get());
}

void World::deliver_contacts() {
    const uint64_t step = ++step_count;
    read_manifolds(step);
    // The event lists are kept for their capacity; hooks cannot reach them (a nested step does not
    // happen: the world steps only from the frame loop).
    update_contacts(step, exit_events, contact_events);
    tell_contacts(exit_events, contact_events);
}

// Marks the tracked contacts Bullet still has points for, and gathers the points of contacts that
// begin into `fresh`.
void World::read_manifolds(uint64_t step) {
    fresh.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const bool both_dormant = any_fell_asleep ? dormant(m->getBody0()) && dormant(m->getBody1())
                                                  : quiet(m->getBody0()) && quiet(m->getBody1());
        if (both_dormant) continue;
        // Unless a side is a body of several parts, every point names the same two colliders.
        auto several = [](const btCollisionObject* o) {
            const ProxyOwner* p = owner_of(o);
            return p && p->kind == ProxyOwner::Kind::Body &&
                   static_cast<const BodyRec*>(p)->solids.size() > 1;
        };
        const bool per_point = several(m->getBody0()) || several(m->getBody1());
        ColliderRec* a = nullptr;
        ColliderRec* b = nullptr;
        PairState* known = nullptr;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (j == 0 || per_point) {
                a = resolve(m->getBody0(), p.m_index0);
                b = resolve(m->getBody1(), p.m_index1);
                known = nullptr;
                if (!a || !b || a == b) continue;
                auto it = contacts.find(a->serial < b->serial ? PairKey{a, b} : PairKey{b, a});
                if (it != contacts.end() && it->second.trigger == (a->trigger || b->trigger))
                    known = &it->second;
            }
            if (!a || !b || a == b) continue;
            // A contact goes on while Bullet keeps any point for the pair, so resting contacts
            // that hover around zero distance do not flicker.
            if (known) {
                known->seen = step;
                continue;
            }
            // Bullet keeps points a little apart too; only touching ones start a contact.
            if (p.getDistance() > 0) continue;
            const bool flip = a->serial > b->serial;
            FreshContact& f = fresh[flip ? PairKey{b, a} : PairKey{a, b}];
            f.touching = true;
            const Vec3 normal = to_vec(p.m_normalWorldOnB);  // from body 1 towards body 0
            f.points.push_back({(to_vec(p.getPositionWorldOnA()) + to_vec(p.getPositionWorldOnB())) * 0.5f,
                                flip ? -normal : normal, p.getDistance()});
        }
    }
}

// Ends the tracked contacts that were not seen, starts the fresh ones, and lists the hooks to call
// (trigger stays, exits, enters), ordered by when the colliders joined so that hook order does not
// depend on where things sit in memory.
void World::update_contacts(uint64_t step, std::vector<ContactEvent>& exits,
                            std::vector<ContactEvent>& events) {
    exits.clear();
    events.clear();
    unpark_contacts();
    // The lists are sorted below, so the order of this walk does not show.
    for (size_t i = 0; i < live.size();) {
        Contact& c = *live[i];
        const PairKey k = c.first;
        PairState& state = c.second;
        const bool quiet = !state.trigger && dormant(*k.a) && dormant(*k.b);
        if (state.seen != step && quiet) state.seen = step;
        if (state.seen == step) {
            if (state.trigger) events.push_back({kHookTriggerStay, k, k.a->collider, k.b->collider, {}});
            if (!quiet) {
                ++i;
                continue;
            }
            // It goes on unchanged until a side wakes (or a collider or body changes its role).
            unlive(c);
            for (ColliderRec* side : {k.a, k.b})
                if (side->role == ColliderRec::Role::Compound && side->body) side->body->parked.push_back(k);
            continue;
        }
        if (state.trigger && !fresh.count(k))
            exits.push_back({kHookTriggerExit, k, k.a->collider, k.b->collider, {}});
        --k.a->contact_count;
        --k.b->contact_count;
        unlive(c);
        contacts.erase(k);
    }
    for (auto& [k, f] : fresh) {
        const bool trigger = k.a->trigger || k.b->trigger;
        auto [it, added] = contacts.emplace(k, PairState{trigger, false, false, step});
        relive(*it);
        ++k.a->contact_count;
        ++k.b->contact_count;
        events.push_back({trigger ? kHookTriggerEnter : kHookCollisionEnter, k, k.a->collider, k.b->collider,
                          std::move(f.points)});
    }
    auto order = [](const ContactEvent& x, const ContactEvent& y) { return by_serial(x.key, y.key); };
    std::sort(exits.begin(), exits.end(), order);
    std::sort(events.begin(), events.end(), order);
}

// Parked contacts of the bodies awake in this step go back into the walk; all of them do after a
// collider or body changed its role, which may have woken a side in a way the bodies do not show.
void World::unpark_contacts() {
    if (contacts_unsettled) {
        contacts_unsettled = false;
        for (Contact& c : contacts)
            if (c.second.slot == PairState::kParked) relive(c);
        for (auto& b : bodies) b->parked.clear();
    }
    for (BodyRec* b : awake) {
        for (const PairKey& k : b->parked)
            if (auto it = contacts.find(k); it != contacts.end() && it->second.slot == PairState::kParked)
                relive(*it);
        b->parked.clear();
    }
}

void World::relive(Contact& c) {
    c.second.slot = live.size();
    live.push_back(&c);
}

void World::unlive(Contact& c) {
    const size_t i = c.second.slot;
    if (i == PairState::kParked) return;
    live[i] = live.back();
    live[i]->second.slot = i;
    live.pop_back();
    c.second.slot = PairState::kParked;
}

// Hooks may destroy, disable or move anything: every side is checked just before it is told.
void World::tell_contacts(const std::vector<ContactEvent>& exits, const std::vector<ContactEvent>& events) {
    auto live = [](Collider* c, ColliderRec* r) { return c->rec_ == r; };
    for (const ContactEvent& e : exits) {
        if (live(e.a, e.key.a) && live(e.b, e.key.b)) tell(kHookTriggerExit, *e.a, *e.b, nullptr);
        if (live(e.a, e.key.a) && live(e.b, e.key.b)) tell(kHookTriggerExit, *e.b, *e.a, nullptr);
    }
    for (const ContactEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            if (!live(e.a, e.key.a) || !live(e.b, e.key.b)) break;
            auto it = contacts.find(e.key);
            if (it == contacts.end()) break;
            Collider& self = side == 0 ? *e.a : *e.b;
            Collider& other = side == 0 ? *e.b : *e.a;
            if (e.hook == kHookTriggerEnter) (side == 0 ? it->second.a_told : it->second.b_told) = true;
            if (e.hook != kHookCollisionEnter) {
                tell(e.hook, self, other, nullptr);
                continue;
            }
            tell_collision(e, side, self, other);
        }
    }
}

// on_collision_enter as one side sees it: the other side's collider, body and object, the velocity
// of the other side relative to this one, and the points with normals pointing at this side.
void World::tell_collision(const ContactEvent& e, int side, Collider& self, Collider& other) {
    const ColliderRec& me = side == 0 ? *e.key.a : *e.key.b;
    const ColliderRec& them = side == 0 ? *e.key.b : *e.key.a;
    Collision col;
    col.collider = &other;
    col.this_collider = &self;
    col.body = them.body ? them.body->body : nullptr;
    col.object = them.body ? &them.body->body->object() : &other.object();
    col.relative_velocity = velocity_of(them) - velocity_of(me);
    col.contacts = e.points;
    if (side == 1)
        for (ContactPoint& p : col.contacts) p.normal = -p.normal;
    tell(kHookCollisionEnter, self, other, &col);
}

}  // namespace engine::physics_detail
