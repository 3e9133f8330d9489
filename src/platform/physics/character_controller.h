// CharacterController: an upright capsule moved only by move(), which collides with every solid
// collider (static, kinematic and dynamic; triggers and the controller's own object tree are passed
// through), slides along what it hits, climbs steps up to `stepOffset` and refuses slopes steeper
// than `slopeLimit` degrees. It is a collider itself: casts hit it, triggers report it, and dynamic
// bodies bump into it (it does not push them).
//
//   auto& cc = object().require_component<engine::CharacterController>();
//   cc.move(direction * speed * time().delta_time());
//   if (cc.is_grounded()) ...
#pragma once
#include "physics/collider.h"

namespace engine {

class CharacterController : public Collider {
public:
    Vec3 center;              // capsule centre in the object's space
    float radius = 0.5f;      // metres, > 0
    float height = 2;         // end to end, metres, > 0
    float stepOffset = 0.3f;  // tallest step climbed, metres
    float slopeLimit = 45;    // steepest walkable slope, degrees

    // Moves by `motion` (world space, metres) as far as the world allows; returns what was touched.
    // A non-finite motion is refused with one warning.
    CollisionFlags move(Vec3 motion);
    // Whether the last move ended standing on something.
    bool is_grounded() const { return grounded_; }
    CollisionFlags collision_flags() const { return flags_; }
    // The velocity of the last move (its displacement over the frame time).
    Vec3 velocity() const { return velocity_; }

    ColliderShape collider_shape() const override;
    static void describe(Describe<CharacterController>& d);

private:
    bool warned_outside_ = false;  // moved while out of the world: told once
    bool grounded_ = false;
    CollisionFlags flags_ = kCollidedNone;
    Vec3 velocity_;
};

}  // namespace engine
