// Column-major 4x4 matrices for the GPU. The world is left-handed (x right, y up, z forward); GL's eye
// space looks down -z, so view() flips z on the way in.
#pragma once
#include <cmath>

#include "core/math.h"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }
    Vec3 transform_point(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }

    // Scale, then rotate, then move: the object transform.
    static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale) {
        Mat4 r;
        Vec3 axes[3] = {rotation * Vec3(scale.x, 0, 0), rotation * Vec3(0, scale.y, 0),
                        rotation * Vec3(0, 0, scale.z)};
        for (int c = 0; c < 3; ++c) {
            r.at(0, c) = axes[c].x;
            r.at(1, c) = axes[c].y;
            r.at(2, c) = axes[c].z;
        }
        r.at(0, 3) = position.x;
        r.at(1, 3) = position.y;
        r.at(2, 3) = position.z;
        return r;
    }
    // World to GL eye space for an eye at `position` looking along rotation * +z.
    static Mat4 view(Vec3 position, Quat rotation) {
        Quat inv = rotation.inverse();
        Vec3 axes[3] = {inv * Vec3(1, 0, 0), inv * Vec3(0, 1, 0), inv * Vec3(0, 0, 1)};
        Mat4 r;
        for (int c = 0; c < 3; ++c) {
            r.at(0, c) = axes[c].x;
            r.at(1, c) = axes[c].y;
            r.at(2, c) = -axes[c].z;
        }
        Vec3 t = inv * position;
        r.at(0, 3) = -t.x;
        r.at(1, 3) = -t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 perspective(float fov_y_degrees, float aspect, float near, float far) {
        float f = 1.0f / std::tan(fov_y_degrees * 0.5f * kDeg2Rad);
        Mat4 r;
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (far + near) / (near - far);
        r.at(2, 3) = 2 * far * near / (near - far);
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }
    static Mat4 ortho(float left, float right, float bottom, float top, float near, float far) {
        Mat4 r;
        r.at(0, 0) = 2 / (right - left);
        r.at(1, 1) = 2 / (top - bottom);
        r.at(2, 2) = -2 / (far - near);
        r.at(0, 3) = -(right + left) / (right - left);
        r.at(1, 3) = -(top + bottom) / (top - bottom);
        r.at(2, 3) = -(far + near) / (far - near);
        return r;
    }
};

}  // namespace engine
