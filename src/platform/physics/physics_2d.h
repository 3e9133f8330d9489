// 2D colliders for pointer picking and overlap tests in the xy plane. There is no 2D simulation:
// BoxCollider2D is a rectangle the queries of PhysicsWorld (overlap_point_2d, overlap_box_2d) find,
// and Body2D only carries the settings a 2D body has (game code reads and writes them).
//
// Query order: nearest to a camera looking along +z first (lower world z first); at equal z the
// collider that joined the world (was enabled) later first, as later objects draw on top.
#pragma once
#include "core/bounds.h"
#include "core/component.h"
#include "core/math.h"
#include "core/registry.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
class World;
}

class BoxCollider2D : public Component {
public:
    Vec2 offset;              // rectangle centre in the object's x, y
    Vec2 size = Vec2::one();  // width and height before the object's scale; each > 0
    bool isTrigger = false;

    ~BoxCollider2D() override;

    // World box around the rectangle (its z extent is the object's z).
    Bounds bounds() const;
    // The rectangle's corners in the world's x, y, counter-clockwise from the lower left.
    void world_corners(Vec2 out[4]) const;
    bool overlap_point(Vec2 world_point) const;
    bool in_world() const { return world_ != nullptr; }

    static void describe(Describe<BoxCollider2D>& d);

protected:
    void on_enabled() final;
    void on_disabled() final;

private:
    friend class physics_detail::World;
    Vec2 checked_size() const;  // `size`, or a usable one (warned about once)
    PhysicsWorld* world_ = nullptr;
    mutable int warned_size_ = 0;  // the size problem last warned about: 0 none, 1 flat, 2 not finite
};

class Body2D : public Component {
public:
    bool freezeRotation = false;
    bool isKinematic = false;

    static void describe(Describe<Body2D>& d);
};

}  // namespace engine
