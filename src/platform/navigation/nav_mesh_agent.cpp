/*
 * Walks an object along a nav-mesh path, one frame at a time. set_destination gets the corners
 * from Navigation and points next_ at the first one to walk to. on_frame then renews the path for
 * a target that has moved, before step spends the frame's distance on it. Path searches and moves
 * work from the feet, the object's position less baseOffset.
 */
#include "navigation/nav_mesh_agent.h"

#include <cmath>

#include "core/engine.h"

namespace engine {

void NavMeshAgent::describe(Describe<NavMeshAgent>& d) {
    d.field("target", &NavMeshAgent::target)
        .field("speed", &NavMeshAgent::speed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("repathDistance", &NavMeshAgent::repathDistance)
        .field("areaMask", &NavMeshAgent::areaMask)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .op("ResetPath", &NavMeshAgent::reset_path);
}

namespace {
// NaN and infinities give 0 as well, which keeps a bad field value out of the position sums.
float non_negative(float v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}
}  // namespace

Vec3 NavMeshAgent::feet() const {
    return object().position() - Vec3::up() * non_negative(baseOffset);
}

bool NavMeshAgent::set_destination(Vec3 point) {
    destination_ = point;
    has_destination_ = true;
    arrived_ = false;
    // Corner 0 is where the path starts, so walking begins at corner 1; a path of one corner is
    // already finished.
    next_ = 1;
    auto& nav = engine().service<Navigation>();
    const bool ok = nav.calculate_path(feet(), point, static_cast<uint32_t>(areaMask), path_);
    if (ok && path_.corners.size() < 2) arrived_ = true;
    return ok;
}

void NavMeshAgent::reset_path() {
    path_.clear();
    has_destination_ = false;
    arrived_ = false;
    next_ = 0;
}

void NavMeshAgent::on_frame() {
    if (target) follow_target();
    if (!stopped_ && has_path() && !arrived_) step(time().delta_time());
}

void NavMeshAgent::follow_target() {
    const Vec3 p = target->position();
    // has_destination_ is set even when the search fails, so an unreachable target is not searched
    // for again until it moves far enough.
    if (!has_destination_ || Vec3::distance(p, destination_) > non_negative(repathDistance))
        set_destination(p);
}

void NavMeshAgent::step(float dt) {
    const auto& c = path_.corners;
    const size_t last = c.size() - 1;
    const float stop = non_negative(stoppingDistance);
    float budget = non_negative(speed) * dt;
    Vec3 pos = feet(), heading;
    // Distance left at a corner carries into the next leg: with 0.35 m to go and a corner 0.2 m
    // away, 0.15 m is walked beyond it.
    while (next_ >= 1 && static_cast<size_t>(next_) <= last) {
        const Vec3 to = c[static_cast<size_t>(next_)] - pos;
        const float len = to.length();
        const bool final = static_cast<size_t>(next_) == last;
        const float room = len - (final ? stop : 0);
        if (room <= 0) {
            if (final) {
                arrived_ = true;
                break;
            }
            ++next_;
            continue;
        }
        if (budget <= 0) break;
        const float go = std::min(budget, room);
        // room > 0 with stop >= 0 means len > 0, so the division is defined.
        heading = to / len;
        pos += heading * go;
        budget -= go;
    }
    object().set_position(pos + Vec3::up() * non_negative(baseOffset));
    const Vec3 flat{heading.x, 0, heading.z};
    if (updateRotation && flat.sqr_length() > 1e-8f) object().set_rotation(Quat::look_rotation(flat));
}

// next_ stays on the last corner after arrival, so the result is then the gap left by
// stoppingDistance, not 0.
float NavMeshAgent::remaining_distance() const {
    const auto& c = path_.corners;
    if (c.empty() || next_ < 1 || static_cast<size_t>(next_) >= c.size()) return 0;
    float total = Vec3::distance(feet(), c[static_cast<size_t>(next_)]);
    for (size_t i = static_cast<size_t>(next_) + 1; i < c.size(); ++i)
        total += Vec3::distance(c[i - 1], c[i]);
    return total;
}

}  // namespace engine
