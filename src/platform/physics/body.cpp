/*
 * Collects what game code asks of a rigid body between physics steps and leaves the physics world
 * to carry it out. Forces, torques, impulses and moves add up in members, and the record's pending
 * flag tells the world they are waiting. Enabling hands the body to the world; while `rec_` is
 * null, reads fall back to stored values or the object's own placement. Vectors pass a finiteness
 * check before they touch any state.
 */
#include "physics/body.h"

#include <algorithm>

#include "core/engine.h"
#include "physics/physics_world.h"
#include "physics/world_impl.h"

namespace engine {

using physics_detail::finite;
using physics_detail::to_bt;
using physics_detail::to_vec;

void Body::describe(Describe<Body>& d) {
    d.field("mass", &Body::mass)
        .field("drag", &Body::drag)
        .field("angularDrag", &Body::angularDrag)
        .field("useGravity", &Body::useGravity)
        .field("isKinematic", &Body::isKinematic)
        .field("freezeRotation", &Body::freezeRotation)
        .field("velocity", &Body::velocity)
        .field("interpolation", &Body::interpolation);
}

Body::~Body() {
    if (rec_ && world_) world_->impl().remove_body(*this, false);
}

void Body::on_enabled() {
    world_ = &engine().service<PhysicsWorld>();
    world_->impl().add_body(*this);
}

void Body::on_disabled() {
    if (world_) world_->impl().remove_body(*this, true);
}

bool Body::finite_or_warn(Vec3 v, const char* what) const {
    if (finite(v)) return true;
    log().warning(physics_detail::who(*this) + ": " + what + " " + physics_detail::text(v) +
                  " is not finite; ignored");
    return false;
}

Vec3 Body::angular_velocity() const {
    return rec_ ? to_vec(rec_->rb->getAngularVelocity()) : angular_velocity_;
}

void Body::set_angular_velocity(Vec3 w) {
    if (!finite_or_warn(w, "angular velocity")) return;
    // Stored before the early return, so a spin set while out of the world or kinematic is kept.
    angular_velocity_ = w;
    if (!rec_ || rec_->kinematic) return;
    // The factor multiplies per axis, so an axis with factor 0 takes no spin.
    rec_->rb->setAngularVelocity(to_bt(w) * rec_->rb->getAngularFactor());
    rec_->rb->activate(true);
}

Vec3 Body::position() const {
    return object().position();
}

void Body::set_position(Vec3 p) {
    if (finite_or_warn(p, "position")) object().set_position(p);
}

Quat Body::rotation() const {
    return object().rotation();
}

void Body::set_rotation(Quat r) {
    if (finite(r)) return object().set_rotation(r);
    log().warning(physics_detail::who(*this) + ": a non-finite rotation is ignored");
}

void Body::move_by(Vec3 d) {
    if (!finite_or_warn(d, "move")) return;
    if (!rec_ || !rec_->in_world || isKinematic) return set_position(object().position() + d);
    const float dt = time().delta_time();
    if (!(dt > 0)) return;  // no time passes to move in
    const int64_t frame = time().frame_count();
    // A rate, not a distance: 0.1 m at dt 0.02 gives 5 m/s, and another 0.04 m in the same frame
    // makes it 7. The first call of a new frame starts again from zero.
    move_rate_ = (move_frame_ == frame ? move_rate_ : Vec3::zero()) + d / dt;
    move_frame_ = frame;
    note_pending();
}

void Body::note_pending() {
    if (rec_) rec_->pending = true;
}

void Body::add_force(Vec3 f, ForceMode mode) {
    if (!finite_or_warn(f, "force") || isKinematic) return;
    // Keeps the scaled modes usable with a bad mass: non-finite counts as 1 kg, zero or less as
    // 0.001 kg.
    const float m = std::isfinite(mass) ? std::max(mass.get(), 1e-3f) : 1.0f;
    switch (mode) {
        case ForceMode::Force:
            force_ += f;
            break;
        case ForceMode::Acceleration:
            force_ += f * m;
            break;
        case ForceMode::Impulse:
            impulse_ += f;
            break;
        case ForceMode::VelocityChange:
            // A change of 3 m/s on 2 kg gathers 6 N·s.
            impulse_ += f * m;
            break;
    }
    note_pending();
}

void Body::add_force_at_position(Vec3 f, Vec3 point, ForceMode mode) {
    if (!finite_or_warn(point, "force position")) return;
    add_force(f, mode);
    // add_force() has already warned about a bad force, so this only stops it from reaching the
    // torque.
    if (!finite(f) || isKinematic) return;
    const Vec3 arm = point - world_center_of_mass();
    const float m = std::isfinite(mass) ? std::max(mass.get(), 1e-3f) : 1.0f;
    const bool scaled = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    // Mass scaling must match add_force(): 10 N square to a 2 m arm gives 20 N·m.
    const Vec3 t = Vec3::cross(arm, scaled ? f * m : f);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        torque_ += t;
    else
        angular_impulse_ += t;
    note_pending();
}

void Body::add_torque(Vec3 t, ForceMode mode) {
    if (!finite_or_warn(t, "torque") || isKinematic) return;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        torque_ += t;
    else
        angular_impulse_ += t;
    note_pending();
}

Vec3 Body::world_center_of_mass() const {
    if (!rec_) return object().position();
    // `com` is an offset in the body's frame, so it turns with the object.
    return object().position() + object().rotation() * to_vec(rec_->com);
}

Vec3 Body::point_velocity(Vec3 p) const {
    // Spin adds speed with distance from the axis: 2 rad/s at 3 m adds 6 m/s.
    return velocity.get() + Vec3::cross(angular_velocity(), p - world_center_of_mass());
}

bool Body::is_sleeping() const {
    return rec_ && !rec_->kinematic && !rec_->rb->isActive();
}

void Body::wake_up() {
    if (rec_) rec_->rb->activate(true);
}

}  // namespace engine
