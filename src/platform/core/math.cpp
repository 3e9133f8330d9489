/*
 * Scalar, vector, quaternion, colour and random helpers, taking and returning angles in degrees.
 * The vector and quaternion lerps limit t to 0..1 and forward to their unclamped twins.
 * normalized() returns a zero vector when the input is too short to have a direction, and the
 * rotation builders test for exactly that zero and fall back to identity. Random is the one
 * stateful part: it draws from its own engine, so the number and order of draws decide what a seed
 * replays.
 */
#include "core/math.h"

#include <algorithm>

namespace engine {

namespace {

// Below this length a vector has no usable direction.
constexpr float kMinLength = kEpsilon;

float wrap360(float degrees) {
    // fmod keeps the sign of its first argument, so -90 stays -90 here and becomes 270 on the next
    // line.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // careful: a tiny negative remainder plus 360 rounds to exactly 360
    return r >= 360.0f ? 0.0f : r;
}

float atan2_deg(float y, float x) {
    return std::atan2(y, x) * kRad2Deg;
}

}  // namespace

// ---- scalars ---------------------------------------------------------------

float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float lerp_unclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float inverse_lerp(float a, float b, float v) {
    // Avoids 0/0 on an empty range. A reversed range works: a = 10, b = 0, v = 2.5 gives 0.75.
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + sign(target - current) * max_delta;
}

float repeat(float t, float length) {
    // Written as a negated test so that a NaN length is caught along with zero and negative ones.
    if (!(length > 0)) return 0.0f;
    float r = std::fmod(t, length);
    // Negative t continues the same pattern: t = -1 with length 3 gives 2.
    if (r < 0) r += length;
    return r >= length ? 0.0f : r;
}

float ping_pong(float t, float length) {
    if (!(length > 0)) return 0.0f;
    // A triangle wave with period 2 * length: for t = 4 and length 3, repeat gives 4, which is 1
    // away from the peak, so the result is 2.
    return length - std::fabs(repeat(t, length * 2.0f) - length);
}

float delta_angle(float a, float b) {
    // The result is the shortest signed turn, in (-180, 180]: from 350 to 10 it is 20, from 10 to
    // 350 it is -20.
    float d = repeat(b - a, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float lerp_angle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + delta_angle(a, b) * clamp01(t);
}

float move_towards_angle(float current, float target, float max_delta) {
    float d = delta_angle(current, target);
    // Within reach the target is returned as given. Otherwise the result is counted on from
    // current and may leave 0..360: 350 towards 10 by a step of exactly 20 gives 370.
    if (-max_delta < d && d < max_delta) return target;
    return move_towards(current, current + d, max_delta);
}

float sign(float v) {
    // Zero counts as positive, so the signed angles below never lose their size through a factor
    // of 0.
    return v >= 0 ? 1.0f : -1.0f;
}

bool approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, because float spacing does: around 1000000
    // the scaled part is 1. kEpsilon is the floor for values near zero.
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= std::max(1e-6f * scale, kEpsilon);
}

// Critically damped spring (closed-form approximation of exp), stable for any dt.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt,
                  float max_speed) {
    // No time has passed, so velocity is left as it was. The caller must keep velocity between
    // calls, since it carries the motion from one step to the next.
    if (!(dt > 0)) return current;
    // Keeps omega finite when smooth_time is zero or negative.
    smooth_time = std::max(0.0001f, smooth_time);
    float omega = 2.0f / smooth_time;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float original_target = target;
    float max_change = max_speed * smooth_time;
    // Limits speed by limiting the distance to cover: max_speed 10 and smooth_time 0.5 let the
    // spring see at most 5 units. target is then moved to match, which is why the real one was
    // saved above.
    float change = clamp(current - target, -max_change, max_change);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // never overshoot the real target
    if ((original_target - current > 0) == (output > original_target)) {
        output = original_target;
        velocity = 0;
    }
    return output;
}

float smooth_step(float from, float to, float t) {
    t = clamp01(t);
    // Eases in and out with zero slope at both ends: t = 0.25 becomes 0.15625, while 0.5 stays
    // 0.5.
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

// ---- Vec2 ------------------------------------------------------------------

bool Vec2::operator==(const Vec2& o) const {
    // Equal means closer than kEpsilon, compared squared to save the root. This is not transitive:
    // a == b and b == c do not imply a == c.
    return (*this - o).sqr_length() < kEpsilon * kEpsilon;
}

Vec2 Vec2::normalized() const {
    float len = length();
    return len > kMinLength ? *this / len : zero();
}

float Vec2::angle(Vec2 a, Vec2 b) {
    if (a.length() <= kMinLength || b.length() <= kMinLength) return 0.0f;
    // Both atan2 arguments scale with the two lengths, so the inputs need no normalising.
    return std::fabs(atan2_deg(a.x * b.y - a.y * b.x, dot(a, b)));
}

float Vec2::signed_angle(Vec2 from, Vec2 to) {
    // Positive is counterclockwise with y up: from (1, 0) to (0, 1) gives +90.
    return angle(from, to) * sign(from.x * to.y - from.y * to.x);
}

Vec2 Vec2::lerp(Vec2 a, Vec2 b, float t) {
    return lerp_unclamped(a, b, clamp01(t));
}
Vec2 Vec2::lerp_unclamped(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

Vec2 Vec2::move_towards(Vec2 current, Vec2 target, float max_delta) {
    Vec2 d = target - current;
    float dist = d.length();
    // The zero test matters for a negative max_delta, where the first test fails even at the
    // target and the division below would be by zero.
    if (dist <= max_delta || dist == 0.0f) return target;
    return current + d / dist * max_delta;
}

Vec2 Vec2::clamp_magnitude(Vec2 v, float max_length) {
    // A negative limit acts as 0, since squaring it below would otherwise turn it into a positive
    // one.
    max_length = std::max(0.0f, max_length);
    return v.sqr_length() > max_length * max_length ? v.normalized() * max_length : v;
}

// ---- Vec3 ------------------------------------------------------------------

bool Vec3::operator==(const Vec3& o) const {
    return (*this - o).sqr_length() < kEpsilon * kEpsilon;
}

Vec3 Vec3::normalized() const {
    float len = length();
    return len > kMinLength ? *this / len : zero();
}

float Vec3::angle(Vec3 a, Vec3 b) {
    if (a.length() <= kMinLength || b.length() <= kMinLength) return 0.0f;
    // atan2 keeps precision near 0 and 180 degrees, where acos of the dot does not
    return atan2_deg(cross(a, b).length(), dot(a, b));
}

float Vec3::signed_angle(Vec3 from, Vec3 to, Vec3 axis) {
    // The axis only picks the sign. The size is the full angle between the vectors, not the angle
    // as seen along the axis.
    return angle(from, to) * sign(dot(axis, cross(from, to)));
}

Vec3 Vec3::lerp(Vec3 a, Vec3 b, float t) {
    return lerp_unclamped(a, b, clamp01(t));
}
Vec3 Vec3::lerp_unclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

Vec3 Vec3::move_towards(Vec3 current, Vec3 target, float max_delta) {
    Vec3 d = target - current;
    float dist = d.length();
    if (dist <= max_delta || dist == 0.0f) return target;
    return current + d / dist * max_delta;
}

Vec3 Vec3::project(Vec3 v, Vec3 normal) {
    float sqr = dot(normal, normal);
    // Dividing by the squared length lets normal have any length. For a near-zero normal the
    // projection is zero, so project_on_plane returns v unchanged.
    if (sqr < kMinLength * kMinLength) return zero();
    return normal * (dot(v, normal) / sqr);
}

Vec3 Vec3::project_on_plane(Vec3 v, Vec3 normal) {
    return v - project(v, normal);
}

Vec3 Vec3::reflect(Vec3 v, Vec3 normal) {
    // Needs a unit normal, unlike project. With normal (0, 1, 0), v = (1, -1, 0) becomes (1, 1,
    // 0).
    return v - normal * (2.0f * dot(v, normal));
}

Vec3 Vec3::min(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Vec3::max(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vec3 Vec3::clamp_magnitude(Vec3 v, float max_length) {
    max_length = std::max(0.0f, max_length);
    return v.sqr_length() > max_length * max_length ? v.normalized() * max_length : v;
}

Vec3 Vec3::slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    float la = a.length(), lb = b.length();
    if (la <= kMinLength || lb <= kMinLength) return lerp_unclamped(a, b, t);
    // Direction and length are blended separately: halfway from (2, 0, 0) to (0, 4, 0) has length
    // 3 and points 45 degrees between them.
    Vec3 da = a / la, db = b / lb;
    float degrees = angle(da, db);
    Vec3 axis = cross(da, db);
    // The cross product vanishes for both parallel and opposite vectors; the angle tells the two
    // apart.
    if (axis.length() <= kMinLength) {
        if (degrees < 90.0f) return lerp_unclamped(a, b, t);
        // opposite directions: any perpendicular axis is a shortest path
        axis = cross(da, Vec3::right());
        // da lies along the x axis itself, so another helper axis is needed.
        if (axis.length() <= kMinLength) axis = cross(da, Vec3::up());
    }
    float length = la + (lb - la) * t;
    return (Quat::angle_axis(degrees * t, axis) * da) * length;
}

// ---- Quat ------------------------------------------------------------------

namespace {

// Rotation whose columns are the given orthonormal basis.
Quat from_basis(Vec3 r, Vec3 u, Vec3 f) {
    float m00 = r.x, m10 = r.y, m20 = r.z;
    float m01 = u.x, m11 = u.y, m21 = u.z;
    float m02 = f.x, m12 = f.y, m22 = f.z;
    // For a rotation the trace is 4w² - 1, so the first branch solves for w. The other branches
    // solve for the component with the largest diagonal entry, which keeps s, the divisor, well
    // away from zero. In each branch s is four times that component: identity has trace 3, s = 4
    // and w = 1.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat scaled_sum(Quat a, float wa, Quat b, float wb) {
    // The sum is generally not of unit length, so callers normalise it.
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quat negated(Quat q) {
    // q and -q are the same rotation; flipping one only changes which way round a blend travels.
    return {-q.x, -q.y, -q.z, -q.w};
}

}  // namespace

Quat Quat::operator*(const Quat& o) const {
    // In a * b the rotation b is applied first, then a.
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(const Vec3& v) const {
    // Rotates with two cross products instead of building a matrix. This holds for unit
    // quaternions only; another length would distort the result.
    Vec3 u{x, y, z};
    Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}

bool Quat::operator==(const Quat& o) const {
    // Compares rotations, not components, so q and -q are equal. The tolerance is in degrees.
    return angle(*this, o) < 1e-3f;
}

Quat Quat::inverse() const {
    float n = dot(*this, *this);
    if (n < kEpsilon * kEpsilon) return identity();
    // Dividing by the squared length makes this a true inverse for non-unit quaternions too.
    return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::normalized() const {
    float n = std::sqrt(dot(*this, *this));
    if (n < kEpsilon) return identity();
    return {x / n, y / n, z / n, w / n};
}

Vec3 Quat::euler_angles() const {
    Quat q = normalized();
    // Entries of the rotation matrix R = Ry * Rx * Rz that isolate each angle.
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float cos_x = std::sqrt(m02 * m02 + m22 * m22);
    // cos_x is never negative, so x comes out within 90 degrees of level before wrapping. Angles
    // may therefore read back differently for the same rotation: euler(100, 0, 0) returns (80,
    // 180, 180).
    float ex = atan2_deg(-m12, cos_x);
    float ey, ez;
    if (cos_x > 1e-4f) {
        ey = atan2_deg(m02, m22);
        ez = atan2_deg(m10, m11);
    } else {
        // looking straight up or down: y and z turn about the same axis, give it all to y
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        ey = atan2_deg(-m20, m00);
        ez = 0.0f;
    }
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

Quat Quat::euler(float x, float y, float z) {
    float hx = x * kDeg2Rad * 0.5f, hy = y * kDeg2Rad * 0.5f, hz = z * kDeg2Rad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    // Turns about z first, then x, then y. euler_angles assumes this same order, so the two must
    // change together.
    return (qy * qx * qz).normalized();
}

Quat Quat::angle_axis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n.sqr_length() == 0.0f) return identity();
    // A quaternion stores half the turn.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqr_length() == 0.0f) return identity();
    Vec3 r = Vec3::cross(up, f);
    // up parallel to forward (or zero): no roll is defined, take the shortest turn from +z
    if (r.length() <= kMinLength) return from_to_rotation(Vec3::forward(), f);
    r = r.normalized();
    // The columns are right, up and forward. f and r are perpendicular unit vectors, so their
    // cross product is already of unit length.
    return from_basis(r, Vec3::cross(f, r), f);
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    return slerp_unclamped(a, b, clamp01(t));
}

Quat Quat::slerp_unclamped(Quat a, Quat b, float t) {
    a = a.normalized();
    b = b.normalized();
    float d = dot(a, b);
    // A negative dot means the blend would go the long way round; negating b keeps the rotation
    // and takes the short way.
    if (d < 0) {
        b = negated(b);
        d = -d;
    }
    // nearly equal: sin(theta) vanishes, the linear blend is exact enough
    if (d > 0.9995f) return scaled_sum(a, 1.0f - t, b, t).normalized();
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    // With t outside 0..1 these weights carry on past a or b at the same angular rate, which
    // rotate_towards relies on for negative steps.
    return scaled_sum(a, std::sin((1.0f - t) * theta) / s, b, std::sin(t * theta) / s).normalized();
}

Quat Quat::lerp(Quat a, Quat b, float t) {
    return lerp_unclamped(a, b, clamp01(t));
}

Quat Quat::lerp_unclamped(Quat a, Quat b, float t) {
    if (dot(a, b) < 0) b = negated(b);
    // Follows the same arc as slerp but not at constant speed, because the straight blend is only
    // normalised afterwards.
    return scaled_sum(a, 1.0f - t, b, t).normalized();
}

float Quat::angle(Quat a, Quat b) {
    // angle of the relative rotation; atan2 stays precise for tiny angles
    Quat r = a.normalized().inverse() * b.normalized();
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // fabs folds q and -q together, so the result lies in 0..180.
    return 2.0f * atan2_deg(v, std::fabs(r.w));
}

Quat Quat::from_to_rotation(Vec3 from, Vec3 to) {
    Vec3 f = from.normalized(), t = to.normalized();
    if (f.sqr_length() == 0.0f || t.sqr_length() == 0.0f) return identity();
    float d = Vec3::dot(f, t);
    if (d >= 1.0f - 1e-6f) return identity();
    // For opposite vectors both the cross product and 1 + d vanish, so a half turn about some
    // perpendicular axis is built explicitly.
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = Vec3::cross(Vec3::right(), f);
        if (axis.length() <= kMinLength) axis = Vec3::cross(Vec3::up(), f);
        return angle_axis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(f, t);
    // The vector part has length sin(angle) and w is 1 + cos(angle), whose ratio is the tangent of
    // half the angle. From x to y this is (0, 0, 1, 1) before normalising, a 90 degree turn.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::rotate_towards(Quat from, Quat to, float max_degrees) {
    float a = angle(from, to);
    if (a <= 0.0f) return to.normalized();
    // The step becomes a fraction of the whole turn: 30 of 90 degrees is t = 1/3. The min stops it
    // at the target, and a negative step turns away from it.
    return slerp_unclamped(from, to, std::min(1.0f, max_degrees / a));
}

// ---- Color -----------------------------------------------------------------

Color Color::lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
}

bool Color::operator==(const Color& o) const {
    return std::fabs(r - o.r) < kEpsilon && std::fabs(g - o.g) < kEpsilon && std::fabs(b - o.b) < kEpsilon &&
           std::fabs(a - o.a) < kEpsilon;
}

// ---- Random ----------------------------------------------------------------

Random::Random(uint64_t s) : engine_(s) {}

void Random::seed(uint64_t s) {
    engine_.seed(s);
}

// Own mapping from raw bits instead of std distributions: those differ between
// standard libraries, and a seed must replay the same run.
int Random::range_int(int min, int max) {
    if (min > max) std::swap(min, max);
    // Both ends are included: 1 to 6 gives a span of 6. The 64-bit arithmetic is needed because
    // the full int range has 2^32 values, which would overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(min + static_cast<int64_t>(engine_() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly
    return static_cast<float>(engine_() >> 40) / 16777215.0f;
}

float Random::range_float(float min, float max) {
    if (min > max) std::swap(min, max);
    // Rounding in the sum can land just outside the range, so it is clamped. Both ends can be
    // returned.
    return clamp(min + (max - min) * value(), min, max);
}

Vec2 Random::inside_unit_circle() {
    for (;;) {
        // Keep the braces: they fix the draws in left-to-right order, while function-call
        // arguments have no fixed order and could replay a seed differently. Points outside the
        // circle are redrawn, so the number of draws varies from call to call.
        Vec2 v{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (v.sqr_length() <= 1.0f) return v;
    }
}

Vec3 Random::inside_unit_sphere() {
    for (;;) {
        Vec3 v{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (v.sqr_length() <= 1.0f) return v;
    }
}

Vec3 Random::on_unit_sphere() {
    for (;;) {
        // Starting from a ball keeps the directions even; normalising points from a cube would
        // crowd them towards its corners.
        Vec3 v = inside_unit_sphere();
        // tiny vectors would normalise poorly
        if (v.sqr_length() > 1e-4f) return v.normalized();
    }
}

bool Random::chance(float p) {
    if (p <= 0.0f) return false;
    // value() can return exactly 1, so the comparison below would sometimes fail for p = 1.
    // Neither early return draws a number, so the random sequence does not advance.
    if (p >= 1.0f) return true;
    return value() < p;
}

// ---- transforms --------------------------------------------------------------

Vec3 transform_point(Vec3 p, Quat r, Vec3 s, Vec3 local) {
    // Scales first, then rotates, then moves; the inverse below undoes these steps in reverse
    // order.
    return p + r * Vec3::scale(s, local);
}

Vec3 inverse_transform_point(Vec3 p, Quat r, Vec3 s, Vec3 world) {
    Vec3 v = r.inverse() * (world - p);
    // An axis scaled by 0 has lost its coordinate, so 0 is returned in place of a division by
    // zero.
    auto unscale = [](float c, float k) { return k == 0.0f ? 0.0f : c / k; };
    return {unscale(v.x, s.x), unscale(v.y, s.y), unscale(v.z, s.z)};
}

Vec3 transform_direction(Quat r, Vec3 local) {
    // Position and scale are left out on purpose of the signature, so the length of the direction
    // is kept for a unit r.
    return r * local;
}

Vec3 inverse_transform_direction(Quat r, Vec3 world) {
    return r.inverse() * world;
}

}  // namespace engine
