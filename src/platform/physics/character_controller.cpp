#include "physics/character_controller.h"

#include <algorithm>

#include "core/engine.h"
#include "physics/physics_world.h"
#include "physics/world_impl.h"

namespace engine {

namespace {

// Sweeps stop this far short of what they hit, so the next move starts clear of it.
constexpr float kSkin = 0.01f;

// One move of one controller: the capsule's centre `c` goes up, sideways and down in turn.
struct Move {
    physics_detail::World& w;
    physics_detail::ColliderRec& rec;
    float cos_slope;  // of the steepest walkable slope
    Vec3 ahead;       // the horizontal direction of the motion
    uint8_t flags = kCollidedNone;

    // One straight sweep, stopping a skin short of what it meets.
    bool sweep(Vec3& at, Vec3 delta, physics_detail::SweepHit* hit) const {
        physics_detail::SweepHit h;
        if (!w.sweep_controller(rec, at, at + delta, h)) {
            at += delta;
            return false;
        }
        const float length = delta.length();
        at += delta * (std::max(0.0f, h.fraction * length - kSkin) / length);
        if (hit) *hit = h;
        return true;
    }

    // Sideways with sliding; true when a wall (a surface too steep to walk) stopped some of it.
    bool slide(Vec3& at, Vec3 delta, uint8_t& f) const {
        bool walled = false;
        for (int i = 0; i < 4 && delta.sqr_length() > 1e-12f; ++i) {
            const Vec3 from = at;
            physics_detail::SweepHit h;
            if (!sweep(at, delta, &h)) break;
            Vec3 n = h.normal;
            const Vec3 rest = delta - (at - from);
            if (n.y < -0.7f)
                f |= kCollidedAbove;
            else
                f |= kCollidedSides;
            if (n.y < cos_slope) {
                walled = true;
                n = Vec3(n.x, 0, n.z).normalized();  // no walking up it
                if (n.sqr_length() == 0) break;
            }
            delta = rest - n * Vec3::dot(rest, n);
        }
        return walled;
    }

    // Whether the surface under a point is walkable: the sweep's normal at an edge points at the
    // capsule, so look at the face itself, just past the point along the way we go.
    bool walkable_at(Vec3 point) const {
        RaycastHit below;
        if (!w.ray_cast(point + ahead * 0.02f + Vec3::up() * 0.05f, Vec3::down(), 0.1f, {}, &below))
            return true;
        return below.normal.y >= cos_slope;
    }

    void up(Vec3& c, float rise) {
        physics_detail::SweepHit hit;
        if (rise > 0 && sweep(c, Vec3(0, rise, 0), &hit) && hit.normal.y < -0.05f) flags |= kCollidedAbove;
    }

    void sideways(Vec3& c, Vec3 horizontal, bool grounded, float step_offset) {
        if (horizontal.sqr_length() <= 1e-12f) return;
        Vec3 plain = c;
        uint8_t plain_flags = 0;
        const bool walled = slide(plain, horizontal, plain_flags);
        if (walled && grounded && step_offset > 0) {
            uint8_t step_flags = 0;
            if (climb(c, plain, horizontal, step_offset, step_flags)) {
                flags |= step_flags;
                return;
            }
        }
        c = plain;
        flags |= plain_flags;
    }

    // Blocked by something low enough: tries again lifted by the step height, then settles back.
    // True (and `c` moved) when that goes further than the plain slide to `plain`.
    bool climb(Vec3& c, Vec3 plain, Vec3 horizontal, float step_offset, uint8_t& step_flags) const {
        Vec3 lifted = c;
        sweep(lifted, Vec3(0, step_offset, 0), nullptr);
        const float rise = lifted.y - c.y;
        slide(lifted, horizontal, step_flags);
        const bool further = Vec3::dot(lifted - plain, ahead) > 1e-4f;
        physics_detail::SweepHit hit;
        const bool landed = sweep(lifted, Vec3(0, -rise, 0), &hit);
        // The round bottom slides over edges a little above the step height: measure from the feet.
        const auto& capsule = static_cast<const btCapsuleShape&>(*rec.shape);
        const float feet = c.y - capsule.getHalfHeight() - capsule.getRadius();
        const bool low_enough = landed && hit.point.y - feet <= step_offset + kSkin;
        if (!further || (landed && !(hit.normal.y > 0.05f && low_enough && walkable_at(hit.point))))
            return false;
        c = lifted;
        return true;
    }

    // Down: any downward motion; standing still still probes just below, so a controller at rest
    // stays grounded.
    void down(Vec3& c, float fall) {
        physics_detail::SweepHit hit;
        if (fall < 0 && sweep(c, Vec3(0, fall, 0), &hit) && hit.normal.y > 0.05f) flags |= kCollidedBelow;
        if (!(flags & kCollidedBelow) && fall <= 0) {
            physics_detail::SweepHit probe;
            if (w.sweep_controller(rec, c, c + Vec3::down() * (2 * kSkin), probe) && probe.normal.y > 0.05f)
                flags |= kCollidedBelow;
        }
    }
};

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
    if (!finite(motion)) {
        log().warning(physics_detail::who(*this) + ": move " + physics_detail::text(motion) +
                      " is not finite; ignored");
        return flags_ = kCollidedNone;
    }
    if (!rec || !rec->object) {
        if (!warned_outside_)
            log().warning(physics_detail::who(*this) +
                          ": move while the controller is disabled or inactive; ignored");
        warned_outside_ = true;
        return flags_ = kCollidedNone;
    }
    warned_outside_ = false;
    physics_detail::World& w = world()->impl();
    GameObject& o = object();
    const Vec3 start = o.position();
    const Vec3 origin = physics_detail::to_vec(w.collider_frame(*rec).getOrigin());
    Move m{w, *rec, std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad),
           Vec3(motion.x, 0, motion.z).normalized()};

    Vec3 c = w.depenetrate_controller(*rec, origin);
    m.up(c, motion.y);
    m.sideways(c, {motion.x, 0, motion.z}, grounded_, stepOffset);
    m.down(c, motion.y);

    o.set_position(start + (c - origin));
    w.place_controller(*rec);
    const float dt = time().delta_time();
    velocity_ = dt > 0 ? (o.position() - start) / dt : Vec3::zero();
    grounded_ = (m.flags & kCollidedBelow) != 0;
    return flags_ = static_cast<CollisionFlags>(m.flags);
}

}  // namespace engine
