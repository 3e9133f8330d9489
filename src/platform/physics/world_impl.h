// Private to the physics folder: the Bullet world behind PhysicsWorld. Game code never includes it.
//
// Every collider has a record. A solid collider of a body is a child shape of the body's compound;
// every other collider (static, trigger, mesh, character controller) is a collision object of its
// own that follows its object's transform. Each Bullet object's user pointer is its ProxyOwner
// (a ColliderRec or a BodyRec), which the pair filter, the dispatcher and the queries read.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/engine.h"
#include "physics/body.h"
#include "physics/collider.h"
#include "physics/lean_world.h"
#include "physics/physics_2d.h"
#include "physics/physics_types.h"

namespace engine::physics_detail {

inline btVector3 to_bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 to_vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion to_bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat to_quat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline bool finite(float f) {
    return std::isfinite(f);
}
std::string text(Vec3 v);                       // "(1, 2, 3)" for warnings
std::string num(float f);                       // "0.5"
std::string who(const Component& c);            // "\"Name\" Type", the place a warning names
btTransform object_frame(const GameObject& o);  // world position and rotation, no scale

// The smallest edge, radius or height a shape gets; smaller or non-positive sizes are clamped to it.
constexpr float kMinExtent = 1e-3f;

// Versions of an object's placement: `pose` changes whenever the object or an ancestor moves,
// turns, scales or is re-parented; `tree` only when the chain of parents changes.
struct Stamp {
    uint64_t pose = 0, tree = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};
Stamp stamp_of(const GameObject& o);

struct ProxyOwner {
    enum class Kind : uint8_t { Collider, Body };
    explicit ProxyOwner(Kind k) : kind(k) {}
    Kind kind;
    bool trigger = false;         // no contact response; pairs with every collider
    bool moving = false;          // a dynamic body: a solid pair needs one
    int layer = 0;                // the layer contacts are filtered by
    const void* group = nullptr;  // proxies of one group (one body, one object) never pair
};

struct BodyRec;
struct ColliderRec;

// A contact between two colliders, keyed by record (a joined the world before b).
struct PairKey {
    ColliderRec* a;
    ColliderRec* b;
    friend bool operator==(const PairKey&, const PairKey&) = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
    }
};
struct ColliderRec : ProxyOwner {
    enum class Role : uint8_t { None, Standalone, Compound };
    ColliderRec() : ProxyOwner(Kind::Collider) {}

    Collider* collider = nullptr;
    uint64_t serial = 0;  // registration order: contacts and overlaps are ordered by it
    size_t index = 0;     // in World::colliders
    BodyRec* body = nullptr;
    Role role = Role::None;
    int child = -1;         // Compound: index in the body's compound shape
    ColliderShape raw;      // the fields as last read (to notice changes)
    ColliderShape applied;  // the shape as last built (validated)
    Vec3 applied_scale;
    bool applied_trigger = false;
    bool built = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Standalone
    btTransform local;  // Compound: placement in the body frame (before the centre-of-mass shift)
    float volume = 0;
    Stamp stamp;
    bool needs_rebuild = false;
    bool pose_bad = false;     // warned: its object's placement is not finite
    int contact_count = 0;     // tracked contacts it takes part in
    uint64_t ray_pass = 0;     // the last ray_cast_all that listed it
    std::string warned_shape;  // the last shape problem warned about ("" none)

    bool is_controller() const { return applied.kind == ColliderShape::Kind::Controller; }
};

struct BodyRec : ProxyOwner {
    BodyRec() : ProxyOwner(Kind::Body) {}

    Body* body = nullptr;
    size_t index = 0;  // in World::bodies
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    // Together, for the walks over every body each step.
    bool in_world = false;
    bool shape_dirty = true;                 // compound children or mass properties need rebuilding
    bool kinematic = false, gravity = true;  // as applied to Bullet, like the fields further down
    bool was_active = false;                 // awake as the step began (it may fall asleep during it)
    // What makes the step look at a body that sleeps: its object (fields, placement, layer, parents)
    // changed since its last stepping sync, or forces or a move_by() wait for it.
    bool listed = false;
    bool pending = false;
    bool interpolate = false;          // see below
    bool presenting = false;           // the object shows the blend, not the physics pose
    std::vector<ColliderRec*> solids;  // compound children, in child order
    std::vector<ColliderRec*> riders;  // triggers and meshes that report this body as theirs
    // Shapes taken out of the compound, kept until it is rebuilt (Bullet may still point at them).
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;
    btVector3 com{0, 0, 0};  // centre of mass in the body frame (object position and rotation)
    // Field values as applied to Bullet.
    float mass = 1, drag = 0, angular_drag = 0.05f;
    AxisFlags freeze;
    Vec3 synced_velocity;         // `velocity` as last written by either side
    Vec3 step_velocity;           // at the start of the step, for the relative velocity of contacts
    std::vector<PairKey> parked;  // contacts put aside while it slept (some may be gone since)
    Stamp stamp;
    int depth = 0;  // parents write back before children
    bool pose_bad = false;
    std::string warned;  // field problems already warned about

    // Interpolation: the object's placement after each of the last two steps, and the blend it shows
    // between steps (see body.h).
    bool history = false;  // prev_* hold a pose that belongs to the same stretch of motion
    Vec3 prev_pos, curr_pos;
    Quat prev_rot, curr_rot;
    Stamp presented_stamp;
    Vec3 presented_pos;
    Quat presented_rot;
};

// Unit primitives for mesh colliders, built once per world.
struct MeshEntry {
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    Bounds local;
};

class World;

// Layer matrix and grouping, applied when Bullet first pairs two proxies.
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const World& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    const World& world_;
};

class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // Trigger pairs keep their contacts fresh even when neither side is awake: a body asleep inside
    // a trigger volume stays inside it instead of leaving.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

inline ProxyOwner* owner_of(const btCollisionObject* o) {
    return static_cast<ProxyOwner*>(o->getUserPointer());
}

struct PairState {
    static constexpr size_t kParked = SIZE_MAX;
    bool trigger = false;
    bool a_told = false, b_told = false;  // each side was told the contact began
    uint64_t seen = 0;                    // the last step Bullet still had points for it
    size_t slot = kParked;                // in World::live, or parked with its sleeping bodies
};
using Contact = std::pair<const PairKey, PairState>;
// A contact Bullet reported this step that was not going on before.
struct FreshContact {
    bool touching = false;
    std::vector<ContactPoint> points;  // as the pair's first collider sees them
};

// A ray's hit on one collider, before it becomes a RaycastHit.
struct RayHitRec {
    ColliderRec* collider;
    float fraction;
    btVector3 normal;
};

// A contact hook to call after a step, with the points of a fresh collision.
struct ContactEvent {
    Hook hook;
    PairKey key;
    Collider* a;
    Collider* b;
    std::vector<ContactPoint> points;
};

// One side's query filter.
struct QueryFilter {
    uint32_t mask = 0xFFFFFFFFu;
    bool triggers = true;
};

// A sweep result for the character controller.
struct SweepHit {
    float fraction = 1;
    Vec3 point, normal;
};

class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- membership (world.cpp) ------------------------------------------------------------------
    void add_collider(Collider& c);
    // `tell_others`: deliver exits to the other sides of its trigger contacts (false in destructors,
    // where the hierarchy may be half gone).
    void remove_collider(Collider& c, bool tell_others);
    void add_body(Body& b);
    void remove_body(Body& b, bool tell_others);
    void add_2d(BoxCollider2D& c) { colliders_2d.push_back(&c); }
    void remove_2d(BoxCollider2D& c) { std::erase(colliders_2d, &c); }

    void ignore_layer_collision(int a, int b, bool ignore);
    bool layers_collide(int a, int b) const { return (collides[a & 31] >> (b & 31)) & 1u; }
    void set_gravity(Vec3 g);

    // --- each step (world_step.cpp) --------------------------------------------------------------
    void step(float dt);
    // Hand moves and field changes into Bullet; `stepping` also applies velocities, forces and drag.
    void sync_in(float dt, bool stepping);
    void sync_out();  // bodies' placements and velocities back to their objects
    void deliver_contacts();
    void read_manifolds(uint64_t step);
    void update_contacts(uint64_t step, std::vector<ContactEvent>& exits, std::vector<ContactEvent>& events);
    void tell_contacts(const std::vector<ContactEvent>& exits, const std::vector<ContactEvent>& events);
    void tell_collision(const ContactEvent& e, int side, Collider& self, Collider& other);
    void unpark_contacts();
    void relive(Contact& c);
    void unlive(Contact& c);

    // --- queries (world_queries.cpp) ---------------------------------------------------------------
    bool ray_cast(Vec3 origin, Vec3 direction, float max_distance, QueryFilter f, RaycastHit* hit);
    void ray_cast_all(Vec3 origin, Vec3 direction, float max_distance, QueryFilter f,
                      std::vector<RaycastHit>& out);
    bool shape_cast(btConvexShape& shape, Vec3 from, Quat rotation, Vec3 direction, float max_distance,
                    QueryFilter f, RaycastHit* hit);
    std::vector<Collider*> overlap_sphere(Vec3 center, float radius, QueryFilter f);
    // Character controller support: sweeps its capsule against solid colliders of layers that collide
    // with its own, outside its object tree, keeping only hits that face the motion; pushes it out
    // of overlaps; places its collision object where its object now is.
    bool sweep_controller(ColliderRec& self, Vec3 from, Vec3 to, SweepHit& hit);
    // Sweeps a body's solid parts, shifted by `offset`, along `motion` against colliders that stand in
    // its way (static ones, kinematic bodies, controllers; not triggers, not dynamic bodies, not its
    // own object tree), keeping only hits that face the motion.
    bool sweep_body(BodyRec& b, Vec3 offset, Vec3 motion, SweepHit& hit);

    // --- moves and interpolation (world_motion.cpp) -------------------------------------------------
    // Carries out the body's move_by() rate for a step of `dt`, swept and sliding.
    void apply_move(BodyRec& b, float dt);
    // Before a frame's steps: objects that show a blend go back to their physics pose.
    void restore_poses();
    // After a frame's steps: objects of interpolated bodies show the blend at `fraction` of a step.
    void present_poses(float fraction);
    // After each step: the pose the step left becomes the latest of the two.
    void remember_pose(BodyRec& b);
    // The object now stands where the body is: not a hand move.
    void keep_stamps(BodyRec& b);
    Vec3 depenetrate_controller(ColliderRec& self, Vec3 center);
    void place_controller(ColliderRec& self);

    // For engine libraries built on Bullet (the car): a body's Bullet object while it is in the
    // world (null before its first step or while disabled), and its centre of mass in its object's frame.
    static btRigidBody* rigid_body(const Body& b) {
        return b.rec_ && b.rec_->in_world ? b.rec_->rb.get() : nullptr;
    }
    static btVector3 center_of_mass(const Body& b) { return b.rec_ ? b.rec_->com : btVector3(0, 0, 0); }

    // --- lookups -----------------------------------------------------------------------------------
    ColliderRec* resolve(const btCollisionObject* o, int child) const;
    void fill_hit(RaycastHit& hit, const ColliderRec& c, Vec3 point, Vec3 normal, float distance) const;
    bool accepts(const ColliderRec& c, QueryFilter f) const;
    bool proxy_passes(const btBroadphaseProxy* p, QueryFilter f) const;
    float reach(Vec3 origin, float max_distance) const;  // a cast length that passes every collider
    const MeshEntry* mesh(const std::string& name);
    void warn_once(const std::string& key, const std::string& message);
    btTransform collider_frame(const ColliderRec& r) const;  // world placement of the shape

    Engine& engine;
    Log& log;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<LeanWorld> world;
    PairFilter filter{*this};

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    // Colliders the step must look at without a change report: those whose shape fields are not
    // Watched (compared each step) and those waiting to be built again.
    std::vector<ColliderRec*> polled, rebuilds;
    std::vector<GameObject*> changed;  // buffers of the sync
    std::vector<ColliderRec*> to_sync;
    std::vector<std::unique_ptr<BodyRec>> bodies;  // parents before children once sorted
    std::vector<BodyRec*> written;                 // bodies whose objects the last step moved
    std::vector<BoxCollider2D*> colliders_2d;
    std::unordered_map<PairKey, PairState, PairKeyHash> contacts;
    // The contacts each step looks at. A contact whose sides both sleep (or are static) is parked
    // with its bodies until one of them wakes: nothing about it can change before then.
    std::vector<Contact*> live;
    std::vector<BodyRec*> awake;      // bodies awake in the last step, from sync_out
    bool any_fell_asleep = false;     // one of them fell asleep in it
    bool contacts_unsettled = false;  // a collider or body changed its role: every contact is looked at
    std::unordered_map<PairKey, FreshContact, PairKeyHash> fresh;  // reused every step
    uint64_t step_count = 0;
    std::vector<RayHitRec> ray_hits;  // buffers kept for their capacity
    std::vector<ContactEvent> exit_events, contact_events;
    uint64_t ray_pass = 0;
    std::map<std::string, std::unique_ptr<MeshEntry>> meshes;
    std::unordered_set<std::string> warned;
    uint32_t collides[32];
    Vec3 gravity{0, -9.81f, 0};
    uint64_t next_serial = 1;
    bool bodies_need_sort = false;

private:
    struct Exit {
        Collider* other;
        ColliderRec* other_rec;
        bool other_told, self_told;
    };

    // Colliders: which Bullet object carries the shape.
    void build(ColliderRec& r);  // (re)creates its shape and its place in the world
    void detach(ColliderRec& r);
    void attach_standalone(ColliderRec& r);
    void attach_compound(ColliderRec& r, BodyRec& b);  // the caller rebuilds the body
    ColliderShape validated(ColliderRec& r);
    bool refresh_shape(ColliderRec& r);               // true when the shape was rebuilt
    bool frame_of(ColliderRec& r, btTransform& out);  // false (warned once) when not finite
    void place_standalone(ColliderRec& r);
    void sync_collider(ColliderRec& r);
    void take_changes();  // colliders of changed objects into to_sync, their bodies listed
    void sync_colliders();
    void rebuild_later(ColliderRec& r);  // built again at the next sync
    BodyRec* find_body(const Collider& c) const;
    void wake_near(const btCollisionObject& o);
    void readd(ColliderRec& r);
    std::vector<Exit> take_contacts(ColliderRec& r, bool tell_others);
    void tell(Hook hook, Collider& self, Collider& other, Collision* col);
    Vec3 velocity_of(const ColliderRec& r) const;

    // Bodies: compound and mass properties, kind switches, teleports.
    void claim_colliders(BodyRec& b);
    void read_body_fields(BodyRec& b, bool first);
    void rebuild_body(BodyRec& b);
    void apply_body_kind(BodyRec& b);  // the body must be out of the world
    void add_to_world(BodyRec& b);
    void place_body(BodyRec& b);
    void warn_pose(BodyRec& b);
    bool dormant(const btCollisionObject* o) const;
    bool dormant(const ColliderRec& r) const;
    static bool quiet(const btCollisionObject* o);
    void sync_body(BodyRec& b, float dt, bool stepping);
};

// Shapes (shapes.cpp).
// Builds the Bullet shape for `d` at object scale `scale`; `volume` receives its volume (m³).
std::unique_ptr<btCollisionShape> make_shape(World& w, const ColliderShape& d, Vec3 scale, float& volume);
// Triangles of a unit primitive (outside faces front), false when the name is not a primitive.
bool primitive_mesh(const std::string& name, std::vector<Vec3>& vertices, std::vector<int>& indices);
// The box a unit primitive fills in its own space, false when the name is not a primitive.
bool primitive_bounds(const std::string& name, Bounds& out);

}  // namespace engine::physics_detail
