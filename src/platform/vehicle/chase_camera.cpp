/*
 * Places the camera from the target's position and heading after the frame's other work, closing
 * part of the remaining gap each time.
 */
#include "vehicle/chase_camera.h"

#include <cmath>

#include "core/engine.h"

namespace engine {

void ChaseCamera::describe(Describe<ChaseCamera>& d) {
    d.field("target", &ChaseCamera::target)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("follow", &ChaseCamera::follow);
}

Vec3 ChaseCamera::wanted_position() const {
    const GameObject& t = *target;
    Vec3 back = t.forward();
    back.y = 0;
    // A target pointing straight up or down has no ground heading to normalise, so world forward
    // stands in.
    back = back.length() < 1e-3f ? Vec3::forward() : back.normalized();
    return t.position() - back * distance + Vec3::up() * height;
}

void ChaseCamera::on_enabled() {
    if (target) place(1);
}

void ChaseCamera::on_late_frame() {
    // Exponential, so frame rate does not matter: at follow 6, two 1/60 s frames close 18%, as one
    // 1/30 s frame does.
    place(1 - std::exp(-follow * time().delta_time()));
}

void ChaseCamera::place(float blend) {
    const Vec3 from = object().position();
    object().set_position(from + (wanted_position() - from) * blend);
    object().look_at(target->position() + Vec3::up() * lookHeight);
}

}  // namespace engine
