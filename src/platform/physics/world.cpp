// Membership: which Bullet object carries each collider, bodies' compounds and mass properties, and
// leaving the world.
#include <algorithm>

#include "physics/joint.h"
#include "physics/world_impl.h"

namespace engine::physics_detail {

namespace {

constexpr float kFriction = 0.775f;  // Bullet multiplies the two sides: two default surfaces give 0.6
// A mass of zero would make Bullet treat the body as immovable, so read_body_fields raises zero
// and negative masses to this value.
constexpr float kMinMass = 1e-3f;

// Counts ancestors: a root object gives 0, its grandchild gives 2.
int depth_of(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

// The rotation is read back as a quaternion, so a bad value anywhere in the object's rotation is
// caught with four tests instead of nine matrix elements.
bool finite_frame(const btTransform& t) {
    const btVector3& p = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

// Exact comparison is enough here, since both sides come out of validated(); even the smallest
// edit counts as a new shape.
bool same_shape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.center.x == b.center.x && a.center.y == b.center.y &&
           a.center.z == b.center.z && a.size.x == b.size.x && a.size.y == b.size.y && a.size.z == b.size.z &&
           a.radius == b.radius && a.height == b.height && a.direction == b.direction && a.mesh == b.mesh;
}

bool same3(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

// Carries rotation and position but no scale. Scale reaches Bullet through the shape itself, which
// refresh_shape builds from lossy_scale().
btTransform object_frame(const GameObject& o) {
    return btTransform(to_bt(o.rotation()), to_bt(o.position()));
}

// --- filters ------------------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const ProxyOwner* oa = owner_of(static_cast<btCollisionObject*>(a->m_clientObject));
    const ProxyOwner* ob = owner_of(static_cast<btCollisionObject*>(b->m_clientObject));
    if (!oa || !ob) return false;
    // A shared group means parts of one body, or bodiless colliders on one object, which must not
    // push each other apart. A null group matches nothing.
    if (oa->group && oa->group == ob->group) return false;
    if (!world_.layers_collide(oa->layer, ob->layer)) return false;
    if (oa->trigger || ob->trigger) return true;
    // Standalone colliders have moving false and a body has it true only while not kinematic, so
    // without a trigger two static or kinematic objects never form a pair.
    return oa->moving || ob->moving;
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    // Most pairs of a city sleep: answered from the two objects alone. A trigger is the one
    // collider built without contact response, so that flag tells it without reading its record.
    if (!a->isActive() && !b->isActive()) return !a->hasContactResponse() || !b->hasContactResponse();
    const ProxyOwner* oa = owner_of(a);
    const ProxyOwner* ob = owner_of(b);
    // Trigger pairs skip the base class test, which would drop pairs that were told to ignore each
    // other with Bullet's own per-object exclusions.
    if ((oa && oa->trigger) || (ob && ob->trigger)) return true;
    return btCollisionDispatcher::needsCollision(a, b);
}

// --- the world ----------------------------------------------------------------------------------

World::World(Engine& e) : engine(e), log(e.log()) {
    // Each later object is handed raw pointers to earlier ones, so this order matters, and the
    // destructor resets them in reverse.
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<LeanWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(to_bt(gravity));
    // Static objects never move unless we move them, and then we update their boxes ourselves.
    world->setForceUpdateAllAabbs(false);
    // Installed before any object is added, because a pair that forms earlier would never be put
    // to the filter.
    world->getPairCache()->setOverlapFilterCallback(&filter);
    // Bit b of collides[a] says whether layers a and b meet; all bits set lets every pair of
    // layers collide at the start.
    std::fill(std::begin(collides), std::end(collides), 0xFFFFFFFFu);
}

World::~World() {
    // Components normally leave before the world; any still here must not point at it afterwards.
    for (auto& r : colliders) {
        if (r->object) world->removeCollisionObject(r->object.get());
        r->collider->rec_ = nullptr;
        r->collider->world_ = nullptr;
    }
    for (auto& b : bodies) {
        // Joints hold on to the rigid body, so they let go before the body leaves the world and is
        // freed.
        Joint::release_all(*b->rb);
        if (b->in_world) world->removeRigidBody(b->rb.get());
        b->body->rec_ = nullptr;
        b->body->world_ = nullptr;
    }
    for (BoxCollider2D* c : colliders_2d) c->world_ = nullptr;
    // Contacts refer to collider records by pointer, so both contact containers are emptied before
    // the records are destroyed.
    live.clear();
    contacts.clear();
    colliders.clear();
    bodies.clear();
    meshes.clear();
    // The Bullet world still uses the solver, broadphase and dispatcher while it is being
    // destroyed, so it goes first.
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

void World::warn_once(const std::string& key, const std::string& message) {
    // insert() reports true only for a new key, so a later message under the same key is dropped
    // even if its text differs.
    if (warned.insert(key).second) log.warning(message);
}

// --- colliders ----------------------------------------------------------------------------------

void World::add_collider(Collider& c) {
    if (c.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    // Unlike index, which changes when records are removed, the serial stays with the record for
    // life and gives hooks a stable order.
    rec->serial = next_serial++;
    rec->index = colliders.size();
    // The record lives on the heap, so this raw pointer stays valid when the vector grows or its
    // elements change places.
    c.rec_ = rec.get();
    colliders.push_back(std::move(rec));
    if (!c.shape_watched()) polled.push_back(c.rec_);
    engine.watch_changes(c.object());
    build(*c.rec_);
}

// Order matters: contacts are taken while the record still exists to be matched by pointer, every
// list then forgets it, and hooks run last because they may call back into the world.
void World::remove_collider(Collider& c, bool tell_others) {
    ColliderRec* rp = c.rec_;
    if (!rp) return;
    detach(*rp);
    c.rec_ = nullptr;
    std::vector<Exit> exits = take_contacts(*rp, tell_others);
    const size_t i = rp->index;
    // Swap and pop keeps removal cheap: with five colliders, removing index 1 moves the one at
    // index 4 into slot 1 and corrects its index.
    if (i + 1 != colliders.size()) {
        colliders[i] = std::move(colliders.back());
        colliders[i]->index = i;
    }
    colliders.pop_back();
    std::erase(polled, rp);
    std::erase(rebuilds, rp);
    // The record is gone, so hooks that query the world no longer see this collider.
    for (const Exit& e : exits) {
        // An earlier hook in this loop may have taken the other collider out of the world.
        // Comparing its current record with the one seen at the contact leaves it out then.
        if (e.other_told && e.other->rec_ == e.other_rec) tell(kHookTriggerExit, *e.other, c, nullptr);
        if (e.self_told) tell(kHookTriggerExit, c, *e.other, nullptr);
    }
}

// Returns a usable copy and leaves the component's own fields as they are. Values that are not
// finite fall back to the last applied shape, and the untouched input is kept in r.raw.
ColliderShape World::validated(ColliderRec& r) {
    const ColliderShape raw = r.collider->collider_shape();
    r.raw = raw;
    ColliderShape d = raw;
    const ColliderShape& last = r.applied;
    std::string problem;
    // Only the first problem is reported, though all of them are corrected.
    auto note = [&](const std::string& p) {
        if (problem.empty()) problem = p;
    };
    if (!finite(d.center)) {
        note("center " + text(raw.center) + " is not finite; kept " + text(last.center));
        d.center = last.center;
    }
    // The finite test has to come first: NaN <= 0 is false, so a NaN would slip past the clamp. A
    // size of -2 becomes kMinExtent, while an infinite one returns to its previous value.
    auto extent = [&](float& v, float previous, const char* name) {
        if (!std::isfinite(v)) {
            note(std::string(name) + " is not finite; kept " + num(previous));
            v = previous;
        } else if (v <= 0) {
            note(std::string(name) + " " + num(v) + " must be above 0; clamped to " + num(kMinExtent));
            v = kMinExtent;
        }
    };
    switch (d.kind) {
        case ColliderShape::Kind::Box:
            extent(d.size.x, last.size.x, "size x");
            extent(d.size.y, last.size.y, "size y");
            extent(d.size.z, last.size.z, "size z");
            break;
        case ColliderShape::Kind::Sphere:
            extent(d.radius, last.radius, "radius");
            break;
        case ColliderShape::Kind::Capsule:
        case ColliderShape::Kind::Controller:
            extent(d.radius, last.radius, "radius");
            extent(d.height, last.height, "height");
            if (d.direction < 0 || d.direction > 2) {
                note("direction " + std::to_string(d.direction) + " is not 0, 1 or 2; using 1 (y)");
                d.direction = 1;
            }
            break;
        case ColliderShape::Kind::Mesh:
            break;
    }
    // The same message is logged once while the problem lasts. A valid shape clears warned_shape,
    // so the same mistake made later is reported again.
    if (!problem.empty() && problem != r.warned_shape) log.warning(who(*r.collider) + ": " + problem);
    r.warned_shape = problem;
    return d;
}

// Returns true when a shape was made anew and false when shape and scale are unchanged. Assigning
// r.shape drops the former shape, so no Bullet object may still be using it; build() detaches
// first for that reason.
bool World::refresh_shape(ColliderRec& r) {
    const ColliderShape d = validated(r);
    Vec3 scale = r.collider->object().lossy_scale();
    // A scale that is not finite falls back to the last one applied, or to one if nothing has been
    // built yet.
    if (!finite(scale)) scale = r.built ? r.applied_scale : Vec3::one();
    if (r.shape && r.built && same_shape(d, r.applied) && same3(scale, r.applied_scale)) return false;
    float volume = 0;
    r.shape = make_shape(*this, d, scale, volume);
    if (!r.shape && d.kind == ColliderShape::Kind::Mesh)
        warn_once("mesh " + std::to_string(r.serial) + d.mesh,
                  who(*r.collider) + ": no shape \"" + d.mesh +
                      "\" (box, sphere, capsule, cylinder, plane or quad); the collider has no triangles");
    r.volume = volume;
    r.applied = d;
    r.applied_scale = scale;
    r.built = true;
    return true;
}

// Writes out even when it returns false, so callers must check the result before using the frame.
// The warning comes once per bad spell: a finite frame clears pose_bad and arms it again.
bool World::frame_of(ColliderRec& r, btTransform& out) {
    out = collider_frame(r);
    if (finite_frame(out)) {
        r.pose_bad = false;
        return true;
    }
    if (!r.pose_bad)
        log.warning(who(*r.collider) +
                    ": the object's position or rotation is not finite; the collider stays where it was");
    r.pose_bad = true;
    return false;
}

btTransform World::collider_frame(const ColliderRec& r) const {
    const GameObject& o = r.collider->object();
    // A controller stays upright whatever its object's rotation, though its center still follows
    // the object through transform_point.
    const Quat q = r.is_controller() ? Quat::identity() : o.rotation();
    return btTransform(to_bt(q), to_bt(o.transform_point(r.applied.center)));
}

void World::rebuild_later(ColliderRec& r) {
    r.needs_rebuild = true;
    // build() clears the flag but not this entry, so an entry can outlive its work and a record
    // can be listed more than once. remove_collider therefore erases every occurrence.
    rebuilds.push_back(&r);
}

// Takes the collider from whatever state it is in to the right Bullet form: a part of its body's
// compound, or an object of its own. Starting with detach() makes it fit for repeated calls.
void World::build(ColliderRec& r) {
    detach(r);
    r.needs_rebuild = false;
    Collider& c = *r.collider;
    refresh_shape(r);
    r.applied_trigger = !r.is_controller() && c.isTrigger;
    r.trigger = r.applied_trigger;
    r.stamp = stamp_of(c.object());
    btTransform frame;
    // With no shape the collider stays out of the world and is not queued here; with a shape but a
    // bad placement it is queued for another try.
    if (!r.shape || !frame_of(r, frame)) {
        if (r.shape) rebuild_later(r);  // placed once its object's placement is finite again
    } else if (BodyRec* b = r.is_controller() ? nullptr : find_body(c);
               b && !r.trigger && r.applied.kind != ColliderShape::Kind::Mesh) {
        // Only solid, non-mesh colliders join the compound. A trigger needs its own no-response
        // flag, and Bullet does not support triangle meshes as parts of moving bodies.
        attach_compound(r, *b);
        rebuild_body(*b);
    } else {
        // b is null here for a controller or a collider with no body above it. Otherwise this is a
        // trigger or mesh that rides along with the body.
        r.body = b;
        attach_standalone(r);
    }
}

// Leaves the record with no role, no child index and no body, so calling it again changes nothing
// more in Bullet. A compound part also loses its shape here, and callers must make a new one.
void World::detach(ColliderRec& r) {
    contacts_unsettled = true;
    if (r.role == ColliderRec::Role::Standalone && r.object) {
        // Must come before the removal, since wake_near reads the object's shape and transform.
        if (!r.body && !r.is_controller()) wake_near(*r.object);  // bodies resting on a static collider
        world->removeCollisionObject(r.object.get());
        r.object.reset();
    } else if (r.role == ColliderRec::Role::Compound && r.body) {
        BodyRec& b = *r.body;
        const int i = r.child;
        // child stays -1 between attach_compound and rebuild_body, so a part not yet in the
        // compound takes the plain erase below.
        if (i >= 0 && i < b.compound->getNumChildShapes() && b.solids[static_cast<size_t>(i)] == &r) {
            // Bullet moves the last child into the gap; the list of solids mirrors it.
            b.compound->removeChildShapeByIndex(i);
            // Removing A from [A, B, C] puts C in slot 0 and sets its child to 0, giving [C, B] as
            // in the compound. resolve() depends on the two orders matching.
            b.solids[static_cast<size_t>(i)] = b.solids.back();
            b.solids[static_cast<size_t>(i)]->child = i;
            b.solids.pop_back();
        } else {
            std::erase(b.solids, &r);
        }
        // The shape is parked, not freed: rebuild_body empties the graveyard once the body is out
        // of the world and holds its new compound.
        if (r.shape) b.graveyard.push_back(std::move(r.shape));
        b.shape_dirty = true;
        b.rb->activate(true);
    }
    if (r.body) std::erase(r.body->riders, &r);
    r.role = ColliderRec::Role::None;
    r.child = -1;
    r.body = nullptr;
}

// Needs r.shape to exist and r.trigger and r.body to be set already, as flags and group follow
// from them.
void World::attach_standalone(ColliderRec& r) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(r.shape.get());
    // The cast matters: a void pointer keeps no type, and resolve() casts down from ProxyOwner,
    // whose address may differ from the record's.
    o->setUserPointer(static_cast<ProxyOwner*>(&r));
    o->setFriction(kFriction);
    const bool moves = r.is_controller() || r.body;
    int flags = moves ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    btTransform frame;
    if (frame_of(r, frame)) o->setWorldTransform(frame);
    o->setInterpolationWorldTransform(o->getWorldTransform());
    r.moving = false;
    r.layer = r.collider->object().layer();
    // Riders share the body's group so they never pair with their own body. Other colliders use
    // their object, so several on one object ignore each other.
    r.group = r.body ? static_cast<const void*>(r.body) : static_cast<const void*>(&r.collider->object());
    r.object = std::move(o);
    // The filter reads layer, group, trigger and moving as soon as the object enters the
    // broadphase, so all of them are set above.
    world->addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // A controller stays awake so that it wakes the bodies it walks into.
    r.object->setActivationState(r.is_controller() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r.role = ColliderRec::Role::Standalone;
    if (r.body) r.body->riders.push_back(&r);
    if (!moves) wake_near(*r.object);
}

// Only enters the collider in the list. The Bullet child and its index come from rebuild_body,
// which the caller must run afterwards.
void World::attach_compound(ColliderRec& r, BodyRec& b) {
    if (!r.shape) refresh_shape(r);
    r.role = ColliderRec::Role::Compound;
    r.body = &b;
    r.group = &b;
    r.moving = false;
    b.solids.push_back(&r);
    b.shape_dirty = true;
}

void World::place_standalone(ColliderRec& r) {
    btTransform frame;
    if (!r.object || !frame_of(r, frame)) return;
    // A static collider moved by hand wakes what rested on it and what it moves into.
    const bool wakes = !r.body && !r.is_controller();
    // Called at the old place and again at the new one, because the box it tests comes from the
    // object's current transform.
    if (wakes) wake_near(*r.object);
    r.object->setWorldTransform(frame);
    // Needed by hand since the world does not refresh all boxes on each step; without it the
    // broadphase would keep the old position.
    world->updateSingleAabb(r.object.get());
    if (wakes) wake_near(*r.object);
}

void World::wake_near(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // Only bodies wake, and a city holds far fewer of them than static colliders: while they are
    // few, testing each one's broadphase box (what the broadphase query tests) beats walking a
    // tree of every static collider, as each collider of a loading scene would.
    const auto& movers = world->movers();
    if (movers.size() <= 256) {
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        for (btCollisionObject* m : movers) {
            auto* rb = btRigidBody::upcast(m);
            // Objects that are not rigid bodies, bodies that cannot be pushed and bodies without a
            // broadphase proxy have nothing to wake or test.
            if (!rb || rb->isStaticOrKinematicObject() || !rb->getBroadphaseHandle()) continue;
            if (Intersect(static_cast<btDbvtProxy*>(rb->getBroadphaseHandle())->leaf->volume, box))
                rb->activate(true);
        }
        return;
    }
    struct Wake : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* rb = btRigidBody::upcast(static_cast<btCollisionObject*>(p->m_clientObject));
            if (rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
            // Returning true keeps the query going, so every overlapping body is woken and not
            // just the first.
            return true;
        }
    } wake;
    broadphase->aabbTest(lo, hi, wake);
}

// Leaving and entering again gives the object a new broadphase proxy, which makes Bullet ask the
// pair filter afresh.
void World::readd(ColliderRec& r) {
    if (!r.object) return;
    world->removeCollisionObject(r.object.get());
    world->addCollisionObject(r.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

// The nearest registered body wins, starting at the collider's own object. Bodies without a record
// are passed over, so a body being removed already loses its colliders to one further up.
BodyRec* World::find_body(const Collider& c) const {
    for (const GameObject* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* body = dynamic_cast<Body*>(comp.get()); body && body->rec_) return body->rec_;
    return nullptr;
}

// Turns a Bullet hit into the collider it belongs to: a standalone object names it directly, a
// body needs the child index into solids.
ColliderRec* World::resolve(const btCollisionObject* o, int child) const {
    ProxyOwner* p = owner_of(o);
    if (!p) return nullptr;
    if (p->kind == ProxyOwner::Kind::Collider) return static_cast<ColliderRec*>(p);
    auto* b = static_cast<BodyRec*>(p);
    if (child >= 0 && static_cast<size_t>(child) < b->solids.size())
        return b->solids[static_cast<size_t>(child)];
    // Without a usable child index, only a body with a single solid gives a clear answer;
    // otherwise the result is null and callers must handle it.
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

// --- contacts a leaving collider had ----------------------------------------------------------------

std::vector<World::Exit> World::take_contacts(ColliderRec& r, bool tell_others) {
    std::vector<Exit> exits;
    // contact_count lets a collider without contacts skip the walk over all pairs, so it must be
    // kept exact on both sides of each pair.
    if (r.contact_count == 0) return exits;
    std::vector<std::pair<uint64_t, Exit>> ordered;
    for (auto it = contacts.begin(); it != contacts.end();) {
        const PairKey& k = it->first;
        if (k.a != &r && k.b != &r) {
            ++it;
            continue;
        }
        const bool self_is_a = k.a == &r;
        ColliderRec* other = self_is_a ? k.b : k.a;
        --other->contact_count;
        unlive(*it);
        // Only trigger pairs yield exits; solid contacts are dropped without a hook. The told
        // flags are swapped to match which side of the key is leaving.
        if (tell_others && it->second.trigger)
            ordered.push_back({other->serial,
                               Exit{other->collider, other, self_is_a ? it->second.b_told : it->second.a_told,
                                    self_is_a ? it->second.a_told : it->second.b_told}});
        it = contacts.erase(it);
    }
    r.contact_count = 0;
    // Sorting by serial tells others in the order they were added, whatever order the contacts
    // container uses.
    std::sort(ordered.begin(), ordered.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [serial, e] : ordered) exits.push_back(e);
    return exits;
}

// Runs the hook on the collider's own object, then on its body's object if that is a different
// one. col is read only for collision enter, so triggers may pass null.
void World::tell(Hook hook, Collider& self, Collider& other, Collision* col) {
    GameObject& own = self.object();
    GameObject* body_object = nullptr;
    if (Body* b = self.attached_body(); b && &b->object() != &own) body_object = &b->object();
    auto run = [&](GameObject& target) {
        switch (hook) {
            case kHookTriggerEnter:
                engine.dispatch(target, hook, "on_trigger_enter",
                                [&](Component& c) { c.on_trigger_enter(other); });
                break;
            case kHookTriggerStay:
                engine.dispatch(target, hook, "on_trigger_stay",
                                [&](Component& c) { c.on_trigger_stay(other); });
                break;
            case kHookTriggerExit:
                engine.dispatch(target, hook, "on_trigger_exit",
                                [&](Component& c) { c.on_trigger_exit(other); });
                break;
            case kHookCollisionEnter:
                engine.dispatch(target, hook, "on_collision_enter",
                                [&](Component& c) { c.on_collision_enter(*col); });
                break;
            default:
                break;
        }
    };
    run(own);
    if (body_object) run(*body_object);
}

// --- bodies -------------------------------------------------------------------------------------------

void World::add_body(Body& body) {
    if (body.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.body = &body;
    b.index = bodies.size();
    body.rec_ = &b;
    engine.watch_changes(body.object());
    // Comes first because the mass handed to Bullet below must already be checked and copied into
    // the record.
    read_body_fields(b, true);
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get());
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(static_cast<ProxyOwner*>(&b));
    b.rb->setFriction(kFriction);
    b.rb->setDamping(0, 0);  // drag is ours: v / (1 + drag * dt)
    // Without this flag, adding the body to the world would overwrite its gravity with the
    // world's, undoing useGravity being off.
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.group = &b;
    GameObject& o = body.object();
    b.layer = o.layer();
    b.depth = depth_of(o);
    b.synced_velocity = body.velocity;
    b.rb->setLinearVelocity(to_bt(body.velocity));
    b.rb->setAngularVelocity(to_bt(body.angular_velocity_));
    bodies.push_back(std::move(rec));
    bodies_need_sort = true;
    // Relies on body.rec_ being set above: find_body passes over bodies without a record and would
    // not give this one its colliders.
    claim_colliders(b);
    rebuild_body(b);
    b.stamp = stamp_of(o);
}

// Walks the whole subtree with an explicit stack and moves each collider whose nearest body is b.
// Colliders under a nested body are visited too, but find_body gives them to that body.
void World::claim_colliders(BodyRec& b) {
    std::vector<GameObject*> stack{&b.body->object()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& comp : o->components()) {
            auto* c = dynamic_cast<Collider*>(comp.get());
            if (!c || !c->rec_ || c->rec_->is_controller() || find_body(*c) != &b) continue;
            ColliderRec& r = *c->rec_;
            detach(r);
            // Detaching from another body's compound leaves the shape behind in its graveyard, so
            // a new one is made here.
            if (!r.shape) refresh_shape(r);
            if (!r.shape) continue;
            if (!r.trigger && r.applied.kind != ColliderShape::Kind::Mesh) {
                attach_compound(r, b);
            } else {
                r.body = &b;
                attach_standalone(r);
            }
        }
        // Children are pushed in reverse so that they are popped, and claimed, in their natural
        // order.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
}

void World::remove_body(Body& body, bool tell_others) {
    BodyRec* bp = body.rec_;
    if (!bp) return;
    BodyRec& b = *bp;
    // Saved on the component so that add_body can give the spin back if the body joins the world
    // again.
    if (!b.kinematic) body.angular_velocity_ = to_vec(b.rb->getAngularVelocity());
    Joint::release_all(*b.rb);  // its Bullet body goes with the record
    if (b.in_world) world->removeRigidBody(b.rb.get());
    b.in_world = false;
    body.rec_ = nullptr;
    contacts_unsettled = true;
    std::erase(awake, &b);
    // A copy is needed because the record and its two lists are destroyed below, before the
    // colliders are rebuilt.
    std::vector<ColliderRec*> members = b.solids;
    members.insert(members.end(), b.riders.begin(), b.riders.end());
    for (ColliderRec* r : members) {
        if (r->role == ColliderRec::Role::Standalone && r->object) {
            world->removeCollisionObject(r->object.get());
            r->object.reset();
        }
        // Clearing role and body by hand means a later detach() will not touch the record that is
        // about to go.
        r->role = ColliderRec::Role::None;
        r->child = -1;
        r->body = nullptr;
        rebuild_later(*r);
    }
    // Filling the slot or popping the last element destroys the record, so b must not be used
    // after this block.
    const size_t i = b.index;
    if (i + 1 != bodies.size()) {
        bodies[i] = std::move(bodies.back());
        bodies[i]->index = i;
    }
    bodies.pop_back();
    bodies_need_sort = true;
    // Its colliders become static, or join a body further up. In a destructor the hierarchy may
    // already be half gone: then they wait for the next step.
    if (tell_others)
        for (ColliderRec* r : members) build(*r);
}

// The first call copies mass, kinematic, gravity and freeze into the record. Later calls check the
// mass but leave the record's copy alone, refreshing only the two drags.
void World::read_body_fields(BodyRec& b, bool first) {
    Body& body = *b.body;
    // Each bad write is refused (or clamped) with one warning: the field is set back, so the next
    // step finds nothing to complain about.
    auto problem = [&](const std::string& message) { log.warning(who(body) + ": " + message); };
    // The set-back is not a change of the caller's: it is what the world already applies.
    if (!std::isfinite(body.mass)) {
        problem("mass is not finite; kept " + num(b.mass));
        body.mass.set_unnoticed(b.mass);
    } else if (body.mass <= 0) {
        problem("mass " + num(body.mass) + " must be above 0; clamped to " + num(kMinMass));
        body.mass.set_unnoticed(kMinMass);
    }
    auto drag = [&](Watched<float>& field, float kept, const char* name) {
        if (!std::isfinite(field)) {
            problem(std::string(name) + " is not finite; kept " + num(kept));
            field.set_unnoticed(kept);
        } else if (field < 0) {
            problem(std::string(name) + " " + num(field) + " must not be negative; clamped to 0");
            field.set_unnoticed(0);
        }
    };
    drag(body.drag, b.drag, "drag");
    drag(body.angularDrag, b.angular_drag, "angularDrag");
    if (!finite(body.velocity)) {
        problem("velocity " + text(body.velocity) + " is not finite; kept " + text(b.synced_velocity));
        body.velocity.set_unnoticed(b.synced_velocity);
    }
    if (first) {
        b.mass = body.mass;
        b.kinematic = body.isKinematic;
        b.gravity = body.useGravity;
        b.freeze = body.freezeRotation;
    }
    b.drag = body.drag;
    b.angular_drag = body.angularDrag;
}

// Rebuilds the compound around its center of mass, since Bullet takes a shape's origin as that
// center. The body's transform is therefore the object's frame shifted by b.com.
void World::rebuild_body(BodyRec& b) {
    GameObject& o = b.body->object();
    btTransform frame = object_frame(o);
    if (!finite_frame(frame)) {
        warn_pose(b);
        // Undoes that shift to recover the last good object frame from the body when the object's
        // own placement cannot be used.
        frame = b.rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.com);
    }
    const btTransform inverse = frame.inverse();
    btVector3 com(0, 0, 0);
    float volume = 0;
    for (ColliderRec* r : b.solids) {
        const btTransform t = collider_frame(*r);
        if (finite_frame(t)) r->local = inverse * t;
        // Parts are weighted by volume: volumes 1 and 3 at x = 0 and x = 4 give 12 / 4 = 3, and
        // the children then sit at -3 and 1. A total volume of zero leaves the center at the
        // object's origin.
        com += r->local.getOrigin() * r->volume;
        volume += r->volume;
    }
    com = volume > 0 ? com / volume : btVector3(0, 0, 0);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderRec& r = *b.solids[i];
        btTransform t = r.local;
        t.setOrigin(t.getOrigin() - com);
        compound->addChildShape(t, r.shape.get());
        r.child = static_cast<int>(i);
    }
    // The body leaves the world before its shape is swapped, so pairs and contacts made with the
    // old compound go with it.
    if (b.in_world) world->removeRigidBody(b.rb.get());
    b.in_world = false;
    b.rb->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    b.graveyard.clear();
    b.com = com;
    b.shape_dirty = false;
    apply_body_kind(b);
    b.rb->setCenterOfMassTransform(frame * btTransform(btQuaternion::getIdentity(), com));
    // Makes the previous placement equal to the new one, so a kinematic body's rebuild is not read
    // as movement.
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
    add_to_world(b);
}

void World::apply_body_kind(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        // Matches a solid ball of radius 0.5: 2/5 * m * 0.25 = 0.1 * m on each axis.
        if (b.solids.empty())
            inertia.setValue(0.1f * b.mass, 0.1f * b.mass, 0.1f * b.mass);  // a 1 m ball
        else
            b.compound->calculateLocalInertia(b.mass, inertia);
    }
    rb.setMassProps(b.kinematic ? 0 : b.mass, inertia);
    // setMassProps(0) marks the body static; a kinematic body must stay kinematic to be moved by hand.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    // Follows setMassProps because Bullet turns this acceleration into a force using the mass it
    // holds at that moment.
    rb.setGravity(b.gravity && !b.kinematic ? to_bt(gravity) : btVector3(0, 0, 0));
    const btVector3 factor(b.freeze.x ? 0.0f : 1.0f, b.freeze.y ? 0.0f : 1.0f, b.freeze.z ? 0.0f : 1.0f);
    rb.setAngularFactor(factor);
    // The factor only limits later changes, so spin already present on a frozen axis is removed
    // here: freezing x turns (1, 2, 3) into (0, 2, 3).
    rb.setAngularVelocity(rb.getAngularVelocity() * factor);
    rb.updateInertiaTensor();
    b.moving = !b.kinematic;
    // A fast body sweeps a ball inside its smallest part between steps, so it cannot skip through a
    // thin wall.
    float smallest = 0;
    for (ColliderRec* r : b.solids) {
        btVector3 lo, hi;
        r->shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // Half the thinnest side of the part's box. A box of 1 x 2 x 0.2 gives 0.1, hence a
        // threshold of 0.1 and a swept ball of radius 0.09.
        const float m = std::min({half.x(), half.y(), half.z()});
        smallest = smallest == 0 ? m : std::min(smallest, m);
    }
    // Zero switches the sweep off in Bullet, which is what kinematic bodies and bodies without
    // solids get.
    rb.setCcdMotionThreshold(b.kinematic ? 0 : smallest);
    rb.setCcdSweptSphereRadius(0.9f * smallest);
}

void World::add_to_world(BodyRec& b) {
    world->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.in_world = true;
    if (b.kinematic) {
        // Forced because plain setActivationState does not leave DISABLE_DEACTIVATION: a body that
        // was kinematic and becomes dynamic could otherwise never fall asleep.
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.rb->forceActivationState(ACTIVE_TAG);
        b.rb->activate(true);
    }
}

// Moves the body to its object's placement. With b.com at (0, 1, 0), an unrotated object at (5, 0,
// 0) puts the body at (5, 1, 0).
void World::place_body(BodyRec& b) {
    const btTransform frame = object_frame(b.body->object());
    if (!finite_frame(frame)) return warn_pose(b);
    b.pose_bad = false;
    // For a kinematic body this keeps the previous placement, so the step reads how fast it moved.
    b.rb->setCenterOfMassTransform(frame * btTransform(btQuaternion::getIdentity(), b.com));
    if (!b.kinematic) b.rb->activate(true);
    world->updateSingleAabb(b.rb.get());
}

void World::warn_pose(BodyRec& b) {
    if (!b.pose_bad)
        log.warning(who(*b.body) +
                    ": the object's position or rotation is not finite; the body stays where it was");
    b.pose_bad = true;
}

// --- layers and gravity ----------------------------------------------------------------------------

void World::ignore_layer_collision(int a, int b, bool ignore) {
    // Returns early when nothing changes, as the re-adding below is costly and wakes bodies.
    if (layers_collide(a, b) == !ignore) return;
    if (ignore) {
        // Both halves of the table change together: for layers 2 and 5, bit 5 of collides[2] and
        // bit 2 of collides[5]. Layers must be 0 to 31 for the shifts to be valid.
        collides[a] &= ~(1u << b);
        collides[b] &= ~(1u << a);
    } else {
        collides[a] |= 1u << b;
        collides[b] |= 1u << a;
    }
    // Bullet asks the filter only when two proxies first meet: re-adding the affected objects drops
    // pairs now ignored and finds pairs now allowed. Contacts that end are told at the next step.
    for (auto& r : colliders)
        if (r->object && (r->layer == a || r->layer == b)) readd(*r);
    for (auto& body : bodies)
        if (body->in_world && (body->layer == a || body->layer == b)) {
            world->removeRigidBody(body->rb.get());
            // Goes through add_to_world rather than Bullet directly, so the activation state suits
            // the body's kind again.
            add_to_world(*body);
        }
}

void World::set_gravity(Vec3 g) {
    gravity = g;
    world->setGravity(to_bt(g));
    for (auto& b : bodies)
        if (b->gravity && !b->kinematic) {
            // Bodies opt out of world gravity when created, so the new value has to be given to
            // each one that uses it. Waking them lets a sleeping body respond.
            b->rb->setGravity(to_bt(g));
            b->rb->activate(true);
        }
}

}  // namespace engine::physics_detail
