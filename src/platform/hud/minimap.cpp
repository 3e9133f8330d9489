/*
 * Turns world positions into map coordinates around a centre that is looked up on every call, so
 * the map moves with its target without any update step. world_to_map() subtracts the centre,
 * optionally rotates, then scales by the range.
 */
#include "hud/minimap.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"

namespace engine {

void Minimap::describe(Describe<Minimap>& d) {
    d.field("follow", &Minimap::follow)
        .field("range", &Minimap::range)
        .field("rotateWithTarget", &Minimap::rotateWithTarget);
    d.op("SetFollow", &Minimap::set_follow);
    d.op("Show", &Minimap::show).op("Hide", &Minimap::hide);
}

Vec3 Minimap::center() const {
    GameObject* target = follow.get();
    return target ? target->position() : object().position();
}

Vec2 Minimap::world_to_map(Vec3 world) const {
    Vec3 offset = world - center();
    Vec2 p(offset.x, offset.z);
    GameObject* target = follow.get();
    if (rotateWithTarget && target) {
        // Turn the map so the target's heading (its forward on the ground) points up.
        Vec3 f = target->forward();
        float heading = std::atan2(f.x, f.z);
        float c = std::cos(heading), s = std::sin(heading);
        // Example: a target facing +x has heading 90 degrees, so c = 0 and s = 1, and a point 10 m
        // ahead, (10, 0), becomes (0, 10), straight up.
        p = Vec2(p.x * c - p.y * s, p.x * s + p.y * c);
    }
    // The floor keeps a zero or negative range from dividing by zero or mirroring the map.
    return p / std::max(range, 1e-3f);
}

void Minimap::set_follow(GameObject* target) {
    follow = target;
}
void Minimap::show() {
    object().set_active(true);
}
void Minimap::hide() {
    object().set_active(false);
}
bool Minimap::shown() const {
    return object().active_in_hierarchy();
}

}  // namespace engine
