// Moves made through the world (move_by) and the blended poses of interpolated bodies.
#include <algorithm>

#include "physics/world_impl.h"

namespace engine::physics_detail {

namespace {

// A swept move ends this far short of what it meets, so the next one starts clear of it and a body
// held against a wall stays put instead of shaking in and out of it.
constexpr float kMoveSkin = 0.01f;

// Exact: a hand write of a nearly equal value is still a hand write.
bool same(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool same(Quat a, Quat b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace

void World::apply_move(BodyRec& b, float dt) {
    Body& body = *b.body;
    const int64_t frame = engine.time().frame_count();
    // The rate of a frame's moves lasts through the steps of the next frame (one with none would
    // otherwise lose them); a mover that stopped calling leaves the body alone after that.
    if (body.move_frame_ < frame - 1) body.move_rate_ = Vec3::zero();
    Vec3 delta = body.move_rate_ * dt;
    if (delta.sqr_length() < 1e-14f) return;
    Vec3 moved;
    // Along what stops it: up to a few surfaces (a wall, the corner beside it).
    for (int i = 0; i < 4 && delta.sqr_length() > 1e-14f; ++i) {
        SweepHit hit;
        if (!sweep_body(b, moved, delta, hit)) {
            moved += delta;
            break;
        }
        const float length = delta.length();
        const Vec3 part = delta * (std::max(0.0f, hit.fraction * length - kMoveSkin) / length);
        moved += part;
        const Vec3 rest = delta - part;
        delta = rest - hit.normal * Vec3::dot(rest, hit.normal);
    }
    if (moved.sqr_length() == 0) return;
    btTransform t = b.rb->getWorldTransform();
    t.setOrigin(t.getOrigin() + to_bt(moved));
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    b.rb->activate(true);
    world->updateSingleAabb(b.rb.get());
}

void World::keep_stamps(BodyRec& b) {
    b.stamp = stamp_of(b.body->object());
    for (ColliderRec* r : b.solids) r->stamp = stamp_of(r->collider->object());
}

void World::remember_pose(BodyRec& b) {
    const GameObject& o = b.body->object();
    if (b.history) {
        b.prev_pos = b.curr_pos;
        b.prev_rot = b.curr_rot;
    }
    b.curr_pos = o.position();
    b.curr_rot = o.rotation();
    if (!b.history) {
        b.prev_pos = b.curr_pos;
        b.prev_rot = b.curr_rot;
        b.history = true;
    }
}

void World::restore_poses() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.presenting) continue;
        b.presenting = false;
        GameObject& o = b.body->object();
        if (stamp_of(o) == b.presented_stamp) {
            o.set_position(b.curr_pos);
            o.set_rotation(b.curr_rot);
            keep_stamps(b);
            continue;
        }
        // Moved or turned by hand since it was shown: what was written wins (the step teleports the
        // body there), what was not comes from physics. A turn alone keeps the motion's blend going.
        const bool moved = !same(o.position(), b.presented_pos);
        const bool turned = !same(o.rotation(), b.presented_rot);
        if (!moved) o.set_position(b.curr_pos);
        if (!turned) o.set_rotation(b.curr_rot);
        if (moved) b.history = false;
    }
}

void World::present_poses(float fraction) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        b.presenting = false;
        if (!b.interpolate || b.kinematic || !b.in_world || !b.history) continue;
        GameObject& o = b.body->object();
        // Placed by hand after the last step (a contact handler, say): it shows where it was put.
        if (!(stamp_of(o) == b.stamp)) continue;
        o.set_position(Vec3::lerp(b.prev_pos, b.curr_pos, fraction));
        o.set_rotation(Quat::slerp(b.prev_rot, b.curr_rot, fraction));
        b.presenting = true;
        b.presented_stamp = stamp_of(o);
        b.presented_pos = o.position();
        b.presented_rot = o.rotation();
    }
}

}  // namespace engine::physics_detail
