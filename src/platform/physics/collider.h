// Colliders: the shapes the physics world knows. A collider joins the world while it is enabled on an
// active object and leaves it when disabled or destroyed (contacts it had end with an exit to the
// other side).
//
// Whom a collider belongs to: the Body on its own object or on its nearest ancestor makes it part of
// that body (solid colliders move with the body and add to its mass; trigger colliders ride along).
// Without a body above it a collider is static: it stays where its object is, and a hand move of the
// object moves it before the next physics step. The object's scale applies to every shape: boxes
// scale per axis, spheres by the largest axis, capsules by their own axis (height) and the largest
// of the other two (radius).
//
// A trigger collider does not push anything; it reports on_trigger_enter / stay (every step) / exit
// with every collider it overlaps, whether each side is static, kinematic or dynamic. Solid
// colliders report on_collision_enter when they start touching a collider that a body moves.
#pragma once
#include <string>

#include "core/bounds.h"
#include "core/component.h"
#include "core/math.h"
#include "core/registry.h"
#include "core/watched.h"
#include "physics/physics_types.h"

namespace engine {

class Body;
class PhysicsWorld;
namespace physics_detail {
struct ColliderRec;
class World;
}  // namespace physics_detail

// What a collider's shape is, in its object's own units (before the object's scale).
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh, Controller };
    Kind kind = Kind::Box;
    Vec3 center;
    Vec3 size = Vec3::one();          // box edges
    float radius = 0.5f, height = 2;  // sphere, capsule (height end to end), controller
    int direction = 1;                // capsule axis: 0 x, 1 y, 2 z
    std::string mesh;                 // mesh: the primitive shape name
};

// A collider's shape fields are Watched (see core/watched.h): the world reads a collider again only
// after one was written or its object changed, so a city of static colliders costs nothing per step.
class Collider : public Component {
public:
    Watched<bool> isTrigger{this, false};

    ~Collider() override;

    // The world-space box around the shape as it stands now (also while the collider is disabled).
    Bounds bounds() const;
    // The body this collider belongs to, or null when it is static.
    Body* attached_body() const;
    // The shape as the world builds it.
    virtual ColliderShape collider_shape() const = 0;
    // Whether the collider is in the physics world now (enabled on an active object).
    bool in_world() const { return rec_ != nullptr; }
    // Whether every field collider_shape() reads is Watched; the world compares the others each step.
    virtual bool shape_watched() const { return false; }

protected:
    void on_enabled() final;
    void on_disabled() final;
    physics_detail::ColliderRec* record() const { return rec_; }
    PhysicsWorld* world() const { return world_; }

private:
    friend class physics_detail::World;
    physics_detail::ColliderRec* rec_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Watched<Vec3> center{this};
    Watched<Vec3> size{this, Vec3::one()};  // edge lengths, metres; each must be > 0

    ColliderShape collider_shape() const override;
    bool shape_watched() const override { return true; }
    static void describe(Describe<BoxCollider>& d);
};

class SphereCollider : public Collider {
public:
    Watched<Vec3> center{this};
    Watched<float> radius{this, 0.5f};  // metres, > 0

    ColliderShape collider_shape() const override;
    bool shape_watched() const override { return true; }
    static void describe(Describe<SphereCollider>& d);
};

// A capsule: a cylinder with half-sphere caps; `height` is end to end (caps included). A height below
// two radii makes a sphere.
class CapsuleCollider : public Collider {
public:
    Watched<Vec3> center{this};
    Watched<float> radius{this, 0.5f};  // metres, > 0
    Watched<float> height{this, 2};     // metres, > 0
    Watched<int> direction{this, 1};    // axis of the object the capsule lies along: 0 x, 1 y, 2 z

    ColliderShape collider_shape() const override;
    bool shape_watched() const override { return true; }
    static void describe(Describe<CapsuleCollider>& d);
};

}  // namespace engine
