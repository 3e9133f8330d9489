// An axis-aligned box: the extent of a renderer, a collider or a sprite (local or world).
#pragma once
#include <algorithm>

#include "core/math.h"

namespace engine {

struct Bounds {
    Vec3 min, max;  // min == max: an empty box at that point

    static Bounds from_center_size(Vec3 center, Vec3 size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return size() * 0.5f; }
    bool contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
    void encapsulate(Vec3 p) {
        min = Vec3::min(min, p);
        max = Vec3::max(max, p);
    }
};

}  // namespace engine
