#include "physics/character_controller.h"

#include <algorithm>

#include "core/engine.h"
#include "physics/physics_world.h"
#include "physics/world_impl.h"

namespace engine {

namespace {

// Sweeps stop this far short of what they hit, so the next move starts clear of it.
constexpr float kSkin = 0.01f;

}  // namespace

ColliderShape CharacterController::collider_shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Controller;
    s.center = center;
    s.radius = radius;
    s.height = height;
    return s;
}

void CharacterController::describe(Describe<CharacterController>& d) {
    d.field("center", &CharacterController::center)
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit);
}

CollisionFlags CharacterController::move(Vec3 motion) {
    physics_detail::ColliderRec* rec = record();
    if (!physics_detail::finite(motion)) {
        log().warning(physics_detail::who(*this) + ": move " + physics_detail::text(motion) + " is not finite; ignored");
        return flags_ = kCollidedNone;
    }
    if (!rec || !rec->object) {
        if (!warned_outside_)
            log().warning(physics_detail::who(*this) + ": move while the controller is disabled or inactive; ignored");
        warned_outside_ = true;
        return flags_ = kCollidedNone;
    }
    warned_outside_ = false;
    physics_detail::World& w = world()->impl();
    GameObject& o = object();
    const Vec3 start = o.position();
    const Vec3 origin = physics_detail::to_vec(w.collider_frame(*rec).getOrigin());
    const float cos_slope = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    uint8_t flags = kCollidedNone;

    // One straight sweep, stopping a skin short of what it meets.
    auto sweep = [&](Vec3& at, Vec3 delta, physics_detail::SweepHit* hit) {
        physics_detail::SweepHit h;
        if (!w.sweep_controller(*rec, at, at + delta, h)) {
            at += delta;
            return false;
        }
        const float length = delta.length();
        at += delta * (std::max(0.0f, h.fraction * length - kSkin) / length);
        if (hit) *hit = h;
        return true;
    };
    // Sideways with sliding; true when a wall (a surface too steep to walk) stopped some of it.
    auto slide = [&](Vec3& at, Vec3 delta, uint8_t& f) {
        bool walled = false;
        for (int i = 0; i < 4 && delta.sqr_length() > 1e-12f; ++i) {
            const Vec3 from = at;
            physics_detail::SweepHit h;
            if (!sweep(at, delta, &h)) break;
            Vec3 n = h.normal;
            const Vec3 rest = delta - (at - from);
            if (n.y < -0.7f) f |= kCollidedAbove;
            else f |= kCollidedSides;
            if (n.y < cos_slope) {
                walled = true;
                n = Vec3(n.x, 0, n.z).normalized();  // no walking up it
                if (n.sqr_length() == 0) break;
            }
            delta = rest - n * Vec3::dot(rest, n);
        }
        return walled;
    };
    // Whether the surface under a point is walkable: the sweep's normal at an edge points at the
    // capsule, so look at the face itself, just past the point along the way we go.
    const Vec3 ahead = Vec3(motion.x, 0, motion.z).normalized();
    auto walkable_at = [&](Vec3 point) {
        RaycastHit below;
        if (!w.ray_cast(point + ahead * 0.02f + Vec3::up() * 0.05f, Vec3::down(), 0.1f, {}, &below)) return true;
        return below.normal.y >= cos_slope;
    };

    Vec3 c = w.depenetrate_controller(*rec, origin);
    physics_detail::SweepHit hit;
    if (motion.y > 0 && sweep(c, Vec3(0, motion.y, 0), &hit) && hit.normal.y < -0.05f) flags |= kCollidedAbove;

    const Vec3 horizontal{motion.x, 0, motion.z};
    if (horizontal.sqr_length() > 1e-12f) {
        Vec3 plain = c;
        uint8_t plain_flags = 0;
        const bool walled = slide(plain, horizontal, plain_flags);
        // Blocked by something low enough: try again lifted by the step height, then settle back.
        bool stepped = false;
        if (walled && grounded_ && stepOffset > 0) {
            Vec3 lifted = c;
            sweep(lifted, Vec3(0, stepOffset, 0), nullptr);
            const float rise = lifted.y - c.y;
            uint8_t step_flags = 0;
            slide(lifted, horizontal, step_flags);
            const bool further = Vec3::dot(lifted - plain, ahead) > 1e-4f;
            const bool landed = sweep(lifted, Vec3(0, -rise, 0), &hit);
            // The round bottom slides over edges a little above the step height: measure from the feet.
            const auto& capsule = static_cast<const btCapsuleShape&>(*rec->shape);
            const float feet = c.y - capsule.getHalfHeight() - capsule.getRadius();
            const bool low_enough = landed && hit.point.y - feet <= stepOffset + kSkin;
            if (further && (!landed || (hit.normal.y > 0.05f && low_enough && walkable_at(hit.point)))) {
                c = lifted;
                flags |= step_flags;
                stepped = true;
            }
        }
        if (!stepped) {
            c = plain;
            flags |= plain_flags;
        }
    }

    // Down: any downward motion; standing still still probes just below, so a controller at rest
    // stays grounded.
    if (motion.y < 0 && sweep(c, Vec3(0, motion.y, 0), &hit) && hit.normal.y > 0.05f) flags |= kCollidedBelow;
    if (!(flags & kCollidedBelow) && motion.y <= 0) {
        physics_detail::SweepHit probe;
        if (w.sweep_controller(*rec, c, c + Vec3::down() * (2 * kSkin), probe) && probe.normal.y > 0.05f)
            flags |= kCollidedBelow;
    }

    o.set_position(start + (c - origin));
    w.place_controller(*rec);
    const float dt = time().delta_time();
    velocity_ = dt > 0 ? (o.position() - start) / dt : Vec3::zero();
    grounded_ = (flags & kCollidedBelow) != 0;
    return flags_ = static_cast<CollisionFlags>(flags);
}

}  // namespace engine
