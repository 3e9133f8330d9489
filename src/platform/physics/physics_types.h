// Plain types of the physics layer that game code sees: query results, contacts and options.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "core/bounds.h"
#include "core/field_types.h"
#include "core/math.h"
#include "core/ref.h"

namespace engine {

class Body;
class Collider;
class GameObject;

// Layer 2 is the "ignore ray cast" layer: ray casts that name no mask skip it.
constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};
// A cast length without limit: the cast reaches past every collider in the world.
constexpr float kUnlimited = std::numeric_limits<float>::infinity();

// Whether a query reports trigger colliders. Casts and overlaps report them unless told otherwise.
enum class TriggerQuery { Hit, Ignore };

// One hit of a cast. `transform` is the object a hit stands for: the body's object when the collider
// belongs to a body, else the collider's own object.
struct RaycastHit {
    Vec3 point;          // world point of the hit
    Vec3 normal;         // surface normal there, pointing out of the collider
    float distance = 0;  // along the cast from its origin (for shape casts: how far the shape travelled)
    Ref<Collider> collider;
    Ref<GameObject> object;     // the collider's object
    Ref<Body> body;             // the body the collider belongs to, or empty
    Ref<GameObject> transform;  // body's object, else collider's object
};

struct ContactPoint {
    Vec3 point;            // world point midway between the touching surfaces
    Vec3 normal;           // points from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
};

// A solid contact as one side sees it (on_collision_enter).
struct Collision {
    Ref<Collider> collider;       // the other collider
    Ref<GameObject> object;       // the other side: its body's object when it has a body, else the collider's
    Ref<Body> body;               // the other body, or empty
    Ref<Collider> this_collider;  // which collider of ours was touched
    Vec3 relative_velocity;       // the other side's velocity minus ours, as the step began
    std::vector<ContactPoint> contacts;
};

// How add_force reads its vector: Force (N, over the step), Acceleration (m/s², over the step, mass
// ignored), Impulse (N·s, at once), VelocityChange (m/s, at once, mass ignored).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// What a character controller touched during its last move.
enum CollisionFlags : uint8_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4
};

// Three per-axis switches; scene data writes [x, y, z] (or one bool for all three).
struct AxisFlags {
    bool x = false, y = false, z = false;
    bool any() const { return x || y || z; }
    bool all() const { return x && y && z; }
    friend bool operator==(const AxisFlags&, const AxisFlags&) = default;
};

template <>
struct FieldTraits<AxisFlags> {
    static const FieldType& type() {
        static const FieldType t = [] {
            FieldType f;
            f.kind = FieldKind::List;
            f.element = &FieldTraits<bool>::type();
            f.name = "[x, y, z] of bool";
            return f;
        }();
        return t;
    }
    static Value get(AxisFlags a) { return Value::of_list({Value::of(a.x), Value::of(a.y), Value::of(a.z)}); }
    static bool set(AxisFlags& out, const Value& v) {
        bool all = false;
        if (FieldTraits<bool>::set(all, v)) return out = {all, all, all}, true;
        if (v.kind != Value::Kind::List || v.list.size() != 3) return false;
        AxisFlags a;
        if (!FieldTraits<bool>::set(a.x, v.list[0]) || !FieldTraits<bool>::set(a.y, v.list[1]) ||
            !FieldTraits<bool>::set(a.z, v.list[2]))
            return false;
        out = a;
        return true;
    }
};

// Boxes that touch count as overlapping.
inline bool overlaps(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

}  // namespace engine
