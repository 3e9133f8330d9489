#include "physics/joint.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "physics/body.h"
#include "physics/physics_world.h"
#include "physics/world_impl.h"

namespace engine {

using physics_detail::to_bt;
using physics_detail::to_vec;
using physics_detail::World;

namespace {

// Where a body's Bullet frame (its centre of mass, the object's rotation) stands in the world.
btTransform mass_frame(const Body& b) {
    return physics_detail::object_frame(b.object()) *
           btTransform(btQuaternion::getIdentity(), World::center_of_mass(b));
}

// A frame whose column `along` (0 x, 1 y, 2 z) points along `axis`; the other two complete it.
btMatrix3x3 basis_along(btVector3 axis, int along) {
    axis.normalize();
    btVector3 p, q;
    btPlaneSpace1(axis, p, q);
    btVector3 cols[3];
    cols[along] = axis;
    cols[(along + 1) % 3] = p;
    cols[(along + 2) % 3] = q;
    return btMatrix3x3(cols[0].x(), cols[1].x(), cols[2].x(), cols[0].y(), cols[1].y(), cols[2].y(),
                       cols[0].z(), cols[1].z(), cols[2].z());
}

float rad(float degrees) {
    return degrees * kDeg2Rad;
}

}  // namespace

void Joint::describe(Describe<Joint>& d) {
    d.field("jointType", &Joint::jointType)
        .field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .field("swingLimit", &Joint::swingLimit)
        .field("twistLimit", &Joint::twistLimit)
        .field("minAngle", &Joint::minAngle)
        .field("maxAngle", &Joint::maxAngle);
}

Joint::~Joint() {
    release();
}

bool Joint::active() const {
    return constraint_ && constraint_->isEnabled();
}

Vec3 Joint::world_anchor() const {
    return object().transform_point(anchor);
}

void Joint::on_disabled() {
    release();
}

void Joint::release() {
    if (!constraint_) return;
    // Both bodies are alive here: a body that leaves for good releases its joints first.
    if (world_) world_->world->removeConstraint(constraint_);
    delete constraint_;
    constraint_ = nullptr;
    own_rb_ = other_rb_ = nullptr;
}

void Joint::release_all(btRigidBody& body) {
    // Careful: each release takes the constraint out of the list being read.
    while (body.getNumConstraintRefs() > 0) {
        btTypedConstraint* c = body.getConstraintRef(body.getNumConstraintRefs() - 1);
        auto* joint = static_cast<Joint*>(c->getUserConstraintPtr());
        if (joint && joint->constraint_ == c) {
            joint->release();
        } else {
            body.removeConstraintRef(c);  // not ours: never expected, but never left dangling
        }
    }
}

bool Joint::masses_moved() const {
    if (!constraint_) return false;
    const Vec3 other = connectedBody ? to_vec(World::center_of_mass(*connectedBody.get())) : Vec3::zero();
    const Vec3 own = to_vec(World::center_of_mass(*object().get_component<Body>()));
    return !(own == own_com_) || !(other == other_com_);
}

Joint::Settings Joint::settings() const {
    return {jointType, connectedBody.get(), anchor, axis, swingLimit, twistLimit, minAngle, maxAngle};
}

void Joint::warn_once(const std::string& what) {
    if (warned_ == what) return;
    warned_ = what;
    log().warning("\"" + object().name() + "\" Joint: " + what);
}

void Joint::clamp_limits() {
    auto fix = [&](float& v, float lo, float hi, const char* name) {
        const float fixed = std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
        if (fixed == v) return;
        warn_once(std::string(name) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " .. " +
                  std::to_string(hi) + "; using " + std::to_string(fixed));
        v = fixed;
    };
    fix(swingLimit, 0, 180, "swingLimit");
    fix(twistLimit, 0, 180, "twistLimit");
    fix(minAngle, -180, 180, "minAngle");
    fix(maxAngle, minAngle, 180, "maxAngle");
    const bool axis_ok =
        std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z) && axis.length() > 1e-6f;
    if (!axis_ok) {
        warn_once("axis is zero or not finite; using (0, 1, 0)");
        axis = Vec3::up();
    }
}

bool Joint::ready_to_build(btRigidBody*& own, btRigidBody*& other) {
    Body* body = object().get_component<Body>();
    if (!body) {
        warn_once("needs a Body on its own object");
        return false;
    }
    own = World::rigid_body(*body);
    other = nullptr;
    if (!own) return false;                                   // joins the world at its first step
    if (connectedBody.raw() && !connectedBody) return false;  // the body it hung from is gone
    if (connectedBody) {
        if (connectedBody.get() == body) {
            warn_once("connectedBody is its own body; it holds nothing");
            return false;
        }
        other = World::rigid_body(*connectedBody.get());
        if (!other) return false;
    }
    return true;
}

void Joint::on_physics_step() {
    btRigidBody* own = nullptr;
    btRigidBody* other = nullptr;
    if (!ready_to_build(own, other)) return release();
    clamp_limits();
    if (!constraint_ || own != own_rb_ || other != other_rb_ || !(settings() == built_) || masses_moved()) {
        release();
        // Shapes changed since the last step change where the bodies' centres of mass lie, which
        // the joint's frames are measured from.
        engine().service<PhysicsWorld>().sync_transforms();
        build(*own, other);
    }
    const bool own_moves = !object().get_component<Body>()->isKinematic;
    const bool other_moves = connectedBody && !connectedBody.get()->isKinematic;
    const bool on = own_moves || other_moves;
    if (on && !constraint_->isEnabled()) {
        // Taking over from the animation: colliders switched on for it move the centres of mass
        // in this step's sync, after this hook; the frames are measured from them.
        engine().service<PhysicsWorld>().sync_transforms();
        if (masses_moved()) {
            release();
            build(*own, other);
        }
        own->activate(true);
        if (other) other->activate(true);
    }
    constraint_->setEnabled(on);
}

void Joint::build(btRigidBody& own, btRigidBody* other) {
    world_ = &engine().service<PhysicsWorld>().impl();
    Body& own_body = *object().get_component<Body>();
    const btVector3 pivot = to_bt(world_anchor());
    const btVector3 dir = to_bt(object().transform_direction(axis));
    // Bullet twists cone joints about their frame's x axis and turns hinges about z.
    const int along = jointType == JointType::Hinge ? 2 : 0;
    const btTransform joint_frame(basis_along(dir, along), pivot);
    const btTransform in_own = mass_frame(own_body).inverse() * joint_frame;
    // The connected body is Bullet's first body, so a hinge's angle is this limb's turn against it.
    const btTransform in_other =
        other ? mass_frame(*connectedBody.get()).inverse() * joint_frame : joint_frame;
    switch (jointType) {
        case JointType::ConeTwist: {
            auto* c = other ? new btConeTwistConstraint(*other, own, in_other, in_own)
                            : new btConeTwistConstraint(own, in_own);
            c->setLimit(rad(swingLimit), rad(swingLimit), rad(twistLimit));
            constraint_ = c;
            break;
        }
        case JointType::Hinge: {
            auto* c = other ? new btHingeConstraint(*other, own, in_other, in_own)
                            : new btHingeConstraint(own, in_own);
            // Held to the world the body is Bullet's first one, which flips the angle's sign.
            if (other)
                c->setLimit(rad(minAngle), rad(maxAngle));
            else
                c->setLimit(-rad(maxAngle), -rad(minAngle));
            constraint_ = c;
            break;
        }
        case JointType::Point: {
            if (other)
                constraint_ =
                    new btPoint2PointConstraint(*other, own, in_other.getOrigin(), in_own.getOrigin());
            else
                constraint_ = new btPoint2PointConstraint(own, in_own.getOrigin());
            break;
        }
    }
    constraint_->setUserConstraintPtr(this);
    // With the bodies' references kept, a body that leaves can release the joint (and the two never
    // collide with each other).
    world_->world->addConstraint(constraint_, true);
    own_rb_ = &own;
    other_rb_ = other;
    own_com_ = to_vec(World::center_of_mass(own_body));
    other_com_ = other ? to_vec(World::center_of_mass(*connectedBody.get())) : Vec3::zero();
    built_ = settings();
}

}  // namespace engine
