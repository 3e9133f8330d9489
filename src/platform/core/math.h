#pragma once

// Scalar, vector, quaternion, colour and random helpers shared by the whole engine.
// Conventions: x right, y up, z forward; angles in degrees; Euler (x, y, z) applies
// z first, then x, then y (q = qy * qx * qz). Nothing here produces NaN from
// degenerate input: zero vectors normalise to zero, acos arguments are clamped and
// zero scales invert to zero.

#include <cmath>
#include <cstdint>
#include <random>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1e-5f;

// ---- scalars ---------------------------------------------------------------

float clamp(float v, float lo, float hi);
int clamp(int v, int lo, int hi);
float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
float lerp_unclamped(float a, float b, float t);
float inverse_lerp(float a, float b, float v);  // clamped to [0, 1]; 0 when a == b
float move_towards(float current, float target, float max_delta);
float delta_angle(float a, float b);          // shortest signed step from a to b, in (-180, 180]
float lerp_angle(float a, float b, float t);  // t clamped, takes the short way across +-180
float move_towards_angle(float current, float target, float max_delta);
float repeat(float t, float length);     // wraps into [0, length); 0 for length <= 0
float ping_pong(float t, float length);  // bounces between 0 and length
float sign(float v);                     // 1 for v >= 0, -1 otherwise
bool approximately(float a, float b);
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed = INFINITY);
float smooth_step(float from, float to, float t);

// ---- Vec2 ------------------------------------------------------------------

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Approximate: equal when closer than about 1e-5.
    bool operator==(const Vec2& o) const;
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float sqr_length() const { return x * x + y * y; }
    Vec2 normalized() const;  // zero (or tiny) stays zero

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static constexpr Vec2 up() { return {0, 1}; }
    static constexpr Vec2 down() { return {0, -1}; }
    static constexpr Vec2 right() { return {1, 0}; }
    static constexpr Vec2 left() { return {-1, 0}; }

    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    static float angle(Vec2 a, Vec2 b);             // degrees, 0..180; 0 if either is zero
    static float signed_angle(Vec2 from, Vec2 to);  // degrees, positive counter-clockwise
    static Vec2 lerp(Vec2 a, Vec2 b, float t);
    static Vec2 lerp_unclamped(Vec2 a, Vec2 b, float t);
    static Vec2 move_towards(Vec2 current, Vec2 target, float max_delta);
    static constexpr Vec2 scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vec2 clamp_magnitude(Vec2 v, float max_length);
};

constexpr Vec2 operator*(float s, const Vec2& v) {
    return {v.x * s, v.y * s};
}

// ---- Vec3 ------------------------------------------------------------------

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(float x_, float y_) : x(x_), y(y_), z(0) {}
    constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    // Approximate: equal when closer than about 1e-5.
    bool operator==(const Vec3& o) const;
    bool operator!=(const Vec3& o) const { return !(*this == o); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqr_length() const { return x * x + y * y + z * z; }
    Vec3 normalized() const;  // zero (or tiny) stays zero

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static float angle(Vec3 a, Vec3 b);  // degrees, 0..180; 0 if either is zero
    // Angle from `from` to `to`, positive when turning about `axis` the way angle_axis does.
    static float signed_angle(Vec3 from, Vec3 to, Vec3 axis);
    static Vec3 lerp(Vec3 a, Vec3 b, float t);
    static Vec3 lerp_unclamped(Vec3 a, Vec3 b, float t);
    static Vec3 move_towards(Vec3 current, Vec3 target, float max_delta);
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 project(Vec3 v, Vec3 normal);           // zero normal -> zero
    static Vec3 project_on_plane(Vec3 v, Vec3 normal);  // zero normal -> v
    static Vec3 reflect(Vec3 v, Vec3 normal);           // normal expected unit length
    static Vec3 min(Vec3 a, Vec3 b);
    static Vec3 max(Vec3 a, Vec3 b);
    static Vec3 clamp_magnitude(Vec3 v, float max_length);
    // Spherical blend of directions (length interpolated linearly), t clamped.
    static Vec3 slerp(Vec3 a, Vec3 b, float t);
};

constexpr Vec3 operator*(float s, const Vec3& v) {
    return {v.x * s, v.y * s, v.z * s};
}

// ---- Quat ------------------------------------------------------------------

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    // a * b applies b first, then a.
    Quat operator*(const Quat& o) const;
    Vec3 operator*(const Vec3& v) const;  // rotate v
    // True when both describe the same rotation (q and -q are equal).
    bool operator==(const Quat& o) const;
    bool operator!=(const Quat& o) const { return !(*this == o); }

    Quat inverse() const;       // conjugate over squared norm; zero quaternion -> identity
    Quat normalized() const;    // zero quaternion -> identity
    Vec3 euler_angles() const;  // degrees, each in [0, 360)

    static Quat euler(float x, float y, float z);
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    static Quat angle_axis(float degrees, Vec3 axis);               // zero axis -> identity
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());  // zero forward -> identity
    static Quat slerp(Quat a, Quat b, float t);                     // t clamped, shortest path
    static Quat slerp_unclamped(Quat a, Quat b, float t);
    static Quat lerp(Quat a, Quat b, float t);  // normalised linear, t clamped, shortest path
    static Quat lerp_unclamped(Quat a, Quat b, float t);
    static constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float angle(Quat a, Quat b);  // degrees, 0..180
    static Quat from_to_rotation(Vec3 from, Vec3 to);
    static Quat rotate_towards(Quat from, Quat to, float max_degrees);
};

// ---- Color -----------------------------------------------------------------

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1) {}
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color lerp(Color a, Color b, float t);  // t clamped

    // Approximate per channel, like the vectors.
    bool operator==(const Color& o) const;
    bool operator!=(const Color& o) const { return !(*this == o); }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
};

constexpr Color operator*(float s, const Color& c) {
    return c * s;
}

// ---- Random ----------------------------------------------------------------

// Deterministic for a given seed on this platform. Each instance owns its state.
class Random {
public:
    explicit Random(uint64_t seed = 0);
    void seed(uint64_t s);

    int range_int(int min, int max);          // closed [min, max]; min > max swaps
    float range_float(float min, float max);  // closed; min > max swaps
    float value();                            // [0, 1]
    Vec2 inside_unit_circle();
    Vec3 inside_unit_sphere();
    Vec3 on_unit_sphere();
    bool chance(float p);  // true with probability p (p <= 0 never, p >= 1 always)

private:
    std::mt19937_64 engine_;
};

// ---- checks --------------------------------------------------------------------

inline bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// ---- transforms --------------------------------------------------------------

// Parent with position p, rotation r, scale s: local point -> world point (scale, rotate, move).
Vec3 transform_point(Vec3 p, Quat r, Vec3 s, Vec3 local);
// World point -> local point. A zero scale component yields 0 in that component.
Vec3 inverse_transform_point(Vec3 p, Quat r, Vec3 s, Vec3 world);
// Directions: rotation only (no scale, no position).
Vec3 transform_direction(Quat r, Vec3 local);
Vec3 inverse_transform_direction(Quat r, Vec3 world);

}  // namespace engine
