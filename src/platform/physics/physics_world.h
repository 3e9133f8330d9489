// The physics world: a service (engine.service<PhysicsWorld>()) that the first collider or body
// creates. Each fixed step (after the components' physics-step hooks) it syncs hand moves and field
// changes into the simulation, steps it, writes bodies' placements and velocities back to their
// objects, then delivers contacts (trigger enter/stay/exit, collision enter) to the components of
// both objects, each call guarded like every hook.
//
// Queries see the world as the last step left it, plus colliders added since. Objects moved by hand
// since then move in the world at the next step, or at once with sync_transforms().
//
// Casts: a cast that starts inside a collider (or, for sphere and capsule casts, overlapping it) does
// not report that collider; it reports what lies beyond. Triggers are hit unless the query passes
// TriggerQuery::Ignore. The layer mask tests each collider's own object's layer.
//
// Layers: 32. ignore_layer_collision(a, b) stops contacts between colliders of those layers (a == b:
// within the layer) until switched back; contacts going on end with an exit at the next step.
#pragma once
#include <memory>
#include <vector>

#include "core/field_types.h"
#include "core/math.h"
#include "core/service.h"
#include "physics/physics_types.h"

namespace engine {

class Engine;
class BoxCollider2D;
namespace physics_detail {
class World;
}

class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    Vec3 gravity() const;  // (0, -9.81, 0) unless set
    void set_gravity(Vec3 g);

    void ignore_layer_collision(int a, int b, bool ignore = true);
    bool get_ignore_layer_collision(int a, int b) const;

    // The nearest hit along the ray. `direction` need not be unit length; a zero one hits nothing.
    bool ray_cast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance = kUnlimited,
                  LayerMask mask = kDefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::Hit);
    bool ray_cast(Vec3 origin, Vec3 direction, float max_distance = kUnlimited,
                  LayerMask mask = kDefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::Hit);
    // Every collider along the ray, one hit each, nearest first.
    std::vector<RaycastHit> ray_cast_all(Vec3 origin, Vec3 direction, float max_distance = kUnlimited,
                                         LayerMask mask = kDefaultRaycastLayers,
                                         TriggerQuery triggers = TriggerQuery::Hit);
    // The same into `out` (cleared first), whose capacity is kept: a query made every frame
    // allocates nothing once it has seen its largest answer.
    void ray_cast_all(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask, TriggerQuery triggers,
                      std::vector<RaycastHit>& out);
    // A sphere of `radius` swept from `origin` along `direction`.
    bool sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                     float max_distance = kUnlimited, LayerMask mask = kDefaultRaycastLayers,
                     TriggerQuery triggers = TriggerQuery::Hit);
    // A capsule whose end spheres are centred on point1 and point2, swept along `direction`.
    bool capsule_cast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                      float max_distance = kUnlimited, LayerMask mask = kDefaultRaycastLayers,
                      TriggerQuery triggers = TriggerQuery::Hit);
    // Whether anything lies on the segment from start to end (the nearest hit when asked).
    bool line_cast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask = kDefaultRaycastLayers,
                   TriggerQuery triggers = TriggerQuery::Hit);
    bool line_cast(Vec3 start, Vec3 end, LayerMask mask = kDefaultRaycastLayers,
                   TriggerQuery triggers = TriggerQuery::Hit);
    // Colliders touching or inside the sphere, in the order they joined the world.
    std::vector<Collider*> overlap_sphere(Vec3 center, float radius, LayerMask mask = LayerMask::everything(),
                                          TriggerQuery triggers = TriggerQuery::Hit);

    // 2D colliders (BoxCollider2D) containing the point / overlapping the rectangle (centre, size,
    // turned `angle` degrees about z), nearest first (see physics_2d.h for the order).
    std::vector<BoxCollider2D*> overlap_point_2d(Vec2 point, LayerMask mask = LayerMask::everything()) const;
    std::vector<BoxCollider2D*> overlap_box_2d(Vec2 center, Vec2 size, float angle = 0,
                                               LayerMask mask = LayerMask::everything()) const;

    // Moves every collider and body to where its object is now (otherwise done before each step).
    void sync_transforms();

    // Where colliders touch as the last step left them (points at distance <= 0), for debug views.
    void contact_points(std::vector<Vec3>& out) const;

    size_t collider_count() const;  // 3D colliders in the world
    size_t body_count() const;

    void on_physics_begin() override;
    void on_physics_step(float dt) override;
    void on_physics_end() override;

    // For the physics components; not for game code.
    physics_detail::World& impl() { return *impl_; }
    const physics_detail::World& impl() const { return *impl_; }

private:
    std::unique_ptr<physics_detail::World> impl_;
};

}  // namespace engine
