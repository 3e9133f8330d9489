// Joint: holds its object's Body to another body (`connectedBody`) at a shared point, the anchor,
// with limits on how far the two may turn against each other. Without a connected body the joint
// holds its body to a fixed point in the world. Ragdoll limbs are the intended use: each limb's
// joint names the limb it hangs from.
//
// `jointType`:
//   ConeTwist  a ball joint whose `axis` (the limb's length) may swing up to `swingLimit` degrees
//              away from where it points in the rest pose and twist `twistLimit` degrees either way
//              about itself: shoulders, hips, the neck, the spine.
//   Hinge      turns only about `axis`, from `minAngle` to `maxAngle` degrees away from the rest
//              pose (positive: right-handed about the axis as it points in the connected body):
//              elbows, knees.
//   Point      a ball joint without limits.
//
// `anchor` and `axis` are in the object's own space (the object's scale applies to the anchor).
// The rest pose is the one both bodies stand in when the joint joins the world: at its first
// physics step once both bodies are in the world, and again whenever a field changes or a body
// leaves and comes back. Jointed bodies never collide with each other. While neither side is
// simulated (both kinematic, or a kinematic body held to the world) the joint does nothing, so a
// ragdoll's limbs can follow their animated bones until physics takes them over.
//
// Once the connected body is destroyed the joint holds nothing (it is not held to the world).
// A joint needs a Body on its own object and a connected body other than that one; otherwise it
// says so once, naming its object, and holds nothing. Limits are clamped to their ranges
// (swing 0..180, twist 0..180, hinge -180..180 with min <= max), with one warning.
#pragma once
#include <string>

#include "core/component.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/registry.h"

class btTypedConstraint;
class btRigidBody;

namespace engine {

class Body;
namespace physics_detail {
class World;
}

IW_ENUM(JointType, ConeTwist, Hinge, Point)

class Joint : public Component {
public:
    JointType jointType = JointType::ConeTwist;
    Ref<Body> connectedBody;  // empty: held to the world
    Vec3 anchor;              // metres, in the object's own space
    Vec3 axis = Vec3::up();   // in the object's own space; need not be unit length
    float swingLimit = 45;    // ConeTwist: degrees, 0..180
    float twistLimit = 20;    // ConeTwist: degrees either way, 0..180
    float minAngle = -90;     // Hinge: degrees, -180..180
    float maxAngle = 0;       // Hinge: degrees, minAngle..180

    ~Joint() override;
    static void describe(Describe<Joint>& d);

    // Whether the joint holds its bodies now (built, and a side is simulated).
    bool active() const;
    // The anchor where its object stands now, in world space (for debug views).
    Vec3 world_anchor() const;

    // For the physics world: the constraint goes before a body it holds leaves for good.
    static void release_all(btRigidBody& body);

protected:
    void on_physics_step() override;
    void on_disabled() override;

private:
    struct Settings {
        JointType kind;
        const void* connected;
        Vec3 anchor, axis;
        float swing, twist, min, max;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    bool ready_to_build(btRigidBody*& own, btRigidBody*& other);
    void build(btRigidBody& own, btRigidBody* other);
    void release();
    Settings settings() const;
    bool masses_moved() const;
    void clamp_limits();
    void warn_once(const std::string& what);

    btTypedConstraint* constraint_ = nullptr;  // owned
    physics_detail::World* world_ = nullptr;
    btRigidBody* own_rb_ = nullptr;
    btRigidBody* other_rb_ = nullptr;
    Settings built_{};
    Vec3 own_com_, other_com_;  // centres of mass the frames were built with
    std::string warned_;
};

}  // namespace engine
