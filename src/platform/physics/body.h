// Body: makes its object a simulated rigid body. The colliders on its object and on descendants that
// have no body of their own are its shape (solid ones add mass; the centre of mass is their volume
// centroid). The world moves the object every physics step; moving the object by hand (or through
// set_position) teleports the body before the next step.
//
// Scene-set fields are watched: the next step sees every write, so game code writes them like any
// other field, a whole value at a time (read, change and assign to change one member):
//   body->velocity = up * jumpHeight;   body->useGravity = false;   Vec3 v = body->velocity; v.y = 0;
//   body->velocity = v;   float fall = body->velocity->y;
// `velocity` is written back after every step. Drag slows the body each step by
// v <- v / (1 + drag * dt) (angular velocity likewise with angularDrag). A kinematic body is moved
// only by hand: forces and velocity writes do not move it, it pushes dynamic bodies and its
// `velocity` reads how fast it was moved during the last step.
//
// Non-finite values are refused with one warning naming the object and keep the last good value;
// a mass at or below zero is warned about and clamped to a small minimum.
//
// Motion the body must make through the world, such as an animation's root motion, goes through
// move_by(): a teleport would put the body inside walls. The world carries it out in the physics
// steps that follow, as a move swept against solid colliders (stopping a skin short of them and
// sliding along them; dynamic bodies in the way are pushed instead).
//
// With `interpolation` = interpolate a dynamic body's object shows, every frame, a pose blended
// between the body's last two physics poses by how far time has run towards the next step, so it
// moves smoothly whether a frame runs one step or none. Physics keeps its own pose: inside physics
// steps the object stands where the simulation has it, and what reads it in frame and late-frame
// hooks (cameras, followers, the window) sees the blend. Moving the object by hand still teleports
// the body; turning it by hand only turns it.
#pragma once
#include "core/component.h"
#include "core/math.h"
#include "core/registry.h"
#include "core/watched.h"
#include "physics/physics_types.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
class World;
}  // namespace physics_detail

IW_ENUM(RigidbodyInterpolation, none, interpolate)

class Body : public Component {
public:
    // Watched (core/watched.h): the world leaves a sleeping body alone until one of them is written.
    Watched<float> mass{this, 1};             // kg, > 0
    Watched<float> drag{this, 0};             // linear slowing, 1/s, >= 0
    Watched<float> angularDrag{this, 0.05f};  // angular slowing, 1/s, >= 0
    Watched<bool> useGravity{this, true};
    Watched<bool> isKinematic{this, false};
    Watched<AxisFlags> freezeRotation{this};  // world axes the body may not turn about
    Watched<Vec3> velocity{this};             // m/s
    Watched<RigidbodyInterpolation> interpolation{this, RigidbodyInterpolation::none};

    ~Body() override;
    static void describe(Describe<Body>& d);

    // Radians per second about each world axis.
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 w);

    // The object's world placement; writing it moves the object (the body follows before the step).
    Vec3 position() const;
    void set_position(Vec3 p);
    Quat rotation() const;
    void set_rotation(Quat r);

    // `displacement` (metres, world space) over the current frame, or over the current physics step
    // when called inside one: the body moves at that rate in the steps until the frame after next
    // (a frame without a step loses nothing), swept through the world. Calls in one frame add up.
    // A kinematic body, or one not in the world, is moved at once.
    void move_by(Vec3 displacement);

    // Forces gather until the next step; kinematic bodies ignore them.
    void add_force(Vec3 force, ForceMode mode = ForceMode::Force);
    void add_impulse(Vec3 impulse) { add_force(impulse, ForceMode::Impulse); }
    // Off the centre of mass the force also turns the body (unless its rotation is frozen).
    void add_force_at_position(Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);
    // Torque reads Force and Acceleration as N·m over the step, Impulse and VelocityChange as N·m·s.
    void add_torque(Vec3 torque, ForceMode mode = ForceMode::Force);

    Vec3 world_center_of_mass() const;
    // Velocity of a world point riding on the body.
    Vec3 point_velocity(Vec3 world_point) const;
    // A body at rest long enough sleeps until something touches, moves or pushes it.
    bool is_sleeping() const;
    void wake_up();

protected:
    void on_enabled() final;
    void on_disabled() final;

private:
    friend class physics_detail::World;
    bool finite_or_warn(Vec3 v, const char* what) const;
    void note_pending();  // forces or a move wait for the next step, asleep or not

    physics_detail::BodyRec* rec_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // Gathered until the next step, in N, N·m, N·s and N·m·s.
    Vec3 force_, torque_, impulse_, angular_impulse_;
    Vec3 angular_velocity_;    // kept while the body is out of the world
    Vec3 move_rate_;           // m/s of move_by() displacement
    int64_t move_frame_ = -2;  // the frame of the last move_by()
};

}  // namespace engine
