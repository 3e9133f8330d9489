/*
 * Pins down the conventions and edge cases of the engine's math: rotations, angles, scalar
 * helpers, vectors, transforms and random numbers. Most expectations are hand-worked values in
 * small tables, backed by round trips that convert there and back and compare. Random inputs come
 * from fixed seeds, so a failure repeats. The tests share no state, only a tolerance and two
 * helpers, and can run in any order. Comparing rotations with EXPECT_EQ relies on Quat equality
 * accepting q and -q as the same rotation, which the inverse test checks.
 */
#include "core/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using namespace engine;

namespace {

// Default absolute tolerance. Checks that go through inverse trigonometry or many steps pass a
// looser one of their own.
constexpr float kTol = 1e-4f;

// Compares per axis without stopping the test, so one failure reports each axis that is off. Loops
// add a SCOPED_TRACE to show which case it was.
void expect_vec(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

float quat_length(Quat q) {
    return std::sqrt(Quat::dot(q, q));
}

}  // namespace

// ---- rotation convention ---------------------------------------------------

TEST(MathQuat, EulerAppliesZThenXThenY) {
    struct Case {
        Vec3 euler, in, out;
    };
    // The single-axis rows fix the signs: positive x tips forward down, positive y turns it right,
    // positive z rolls right up. The paired rows fix the order. For {90, 90, 0}, yaw first would
    // turn forward to right, which pitch leaves alone, giving right instead of down.
    const Case cases[] = {
        {{90, 0, 0}, Vec3::forward(), Vec3::down()},
        {{0, 90, 0}, Vec3::forward(), Vec3::right()},
        {{0, 0, 90}, Vec3::right(), Vec3::up()},
        {{-90, 0, 0}, Vec3::forward(), Vec3::up()},
        // x before y: forward pitches down, then yaw leaves down alone
        {{90, 90, 0}, Vec3::forward(), Vec3::down()},
        // z before x: right rolls to up, then pitch takes up to forward
        {{90, 0, 90}, Vec3::right(), Vec3::forward()},
        // z before y: right rolls to up, which yaw leaves alone
        {{0, 90, 90}, Vec3::right(), Vec3::up()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        expect_vec(Quat::euler(c.euler) * c.in, c.out);
    }
}

TEST(MathQuat, EulerEqualsYawTimesPitchTimesRoll) {
    // The rightmost factor acts on a vector first, so roll is written last. Quat::euler takes x,
    // y, z, which makes 25 the pitch, -70 the yaw and 130 the roll.
    Quat composed = Quat::angle_axis(-70, Vec3::up()) * Quat::angle_axis(25, Vec3::right()) *
                    Quat::angle_axis(130, Vec3::forward());
    EXPECT_EQ(Quat::euler(25, -70, 130), composed);
}

TEST(MathQuat, EulerAnglesRoundTrip) {
    struct Case {
        Vec3 in, out;
    };
    // Angles come back in [0, 360), so -10 returns as 350 and 720 as 0. At the poles only yaw and
    // roll together matter: {90, 30, 20} gives yaw 30 - 20 = 10, while {-90, 30, 20} gives 30 + 20
    // = 50.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 180, 270}, {45, 180, 270}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{0, 720, 0}, {0, 0, 0}},
        {{89, 10, 5}, {89, 10, 5}},
        {{271, 10, 5}, {271, 10, 5}},
        // straight up or down: the roll folds into the yaw
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 30, 0}, {270, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
        Vec3 e = Quat::euler(c.in).euler_angles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // Compared as a wrapped difference, since a tiny error around 0 may come back as
            // 359.99. The range checks above still reject 360 itself.
            EXPECT_NEAR(delta_angle(e[i], c.out[i]), 0.0f, 2e-2f) << "component " << i;
        }
        EXPECT_EQ(Quat::euler(e), Quat::euler(c.in));
    }
}

TEST(MathQuat, EulerAnglesRebuildTheSameRotation) {
    Random rng(7);
    for (int i = 0; i < 500; ++i) {
        Quat q =
            Quat::euler(rng.range_float(-360, 360), rng.range_float(-360, 360), rng.range_float(-360, 360));
        // Compares rotations, not angles: over this range many triples name the same rotation,
        // such as yaw -90 and 270, so the angles need not match the input.
        Quat back = Quat::euler(q.euler_angles());
        EXPECT_LT(Quat::angle(q, back), 0.05f) << "sample " << i;
    }
}

TEST(MathQuat, LookRotation) {
    EXPECT_EQ(Quat::look_rotation(Vec3::forward()), Quat::identity());
    EXPECT_EQ(Quat::look_rotation(Vec3::right()), Quat::euler(0, 90, 0));
    EXPECT_EQ(Quat::look_rotation(Vec3::back()), Quat::euler(0, 180, 0));
    // Only the up hint differs from the first case. A roll of +90 takes right to up, so bringing
    // up over to right takes -90.
    EXPECT_EQ(Quat::look_rotation(Vec3::forward(), Vec3::right()), Quat::euler(0, 0, -90));
    EXPECT_EQ(Quat::look_rotation(Vec3::zero()), Quat::identity());

    // The last two point straight up and down, parallel to the default up, where a cross product
    // with it is zero and gives no right axis. Hence the finite check before anything else.
    const Vec3 dirs[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, 0.01f}, {0, 1, 0}, {0, -3, 0}};
    for (Vec3 d : dirs) {
        SCOPED_TRACE(testing::Message() << "dir " << d.x << "," << d.y << "," << d.z);
        Quat q = Quat::look_rotation(d);
        ASSERT_TRUE(finite(q));
        EXPECT_NEAR(quat_length(q), 1.0f, kTol);
        expect_vec(q * Vec3::forward(), d.normalized());
        // up stays as close to world up as the direction allows: no roll
        Vec3 up = q * Vec3::up();
        // Needed beside the next check, because a view rolled by 180 degrees also has a level
        // right axis.
        EXPECT_GE(Vec3::dot(up, Vec3::up()), -kTol);
        EXPECT_NEAR(Vec3::dot(q * Vec3::right(), Vec3::up()), 0.0f, kTol);
    }
}

TEST(MathQuat, FromToAndRotateTowards) {
    // Opposite vectors have no single rotation axis, since their cross product is zero and any
    // perpendicular one will do. So only the turned vector is checked, not the quaternion. The
    // last pair differs in length alone.
    const std::pair<Vec3, Vec3> pairs[] = {
        {Vec3::forward(), Vec3::right()}, {{1, 2, 3}, {-3, 0, 1}}, {Vec3::up(), Vec3::down()},
        {Vec3::right(), Vec3::left()},    {{0, 0, 2}, {0, 0, 5}},
    };
    for (auto [from, to] : pairs) {
        Quat q = Quat::from_to_rotation(from, to);
        ASSERT_TRUE(finite(q));
        expect_vec(q * from.normalized(), to.normalized());
    }
    EXPECT_EQ(Quat::from_to_rotation(Vec3::zero(), Vec3::up()), Quat::identity());

    Quat target = Quat::euler(0, 90, 0);
    Quat step = Quat::rotate_towards(Quat::identity(), target, 30);
    EXPECT_NEAR(Quat::angle(Quat::identity(), step), 30, 1e-3f);
    EXPECT_NEAR(Quat::angle(step, target), 60, 1e-3f);
    // 200 is more than the 90 degrees left, so the step ends on the target instead of passing it.
    EXPECT_EQ(Quat::rotate_towards(Quat::identity(), target, 200), target);
}

TEST(MathQuat, InverseUndoesRotation) {
    Quat q = Quat::euler(33, -120, 75);
    EXPECT_EQ(q * q.inverse(), Quat::identity());
    EXPECT_EQ(q.inverse() * q, Quat::identity());
    Vec3 v{1.5f, -2, 0.25f};
    expect_vec(q.inverse() * (q * v), v);
    // q and -q are the same rotation
    EXPECT_EQ(q, (Quat{-q.x, -q.y, -q.z, -q.w}));
    // One degree of roll must already count as different, which limits how tolerant Quat equality
    // may be.
    EXPECT_NE(q, Quat::euler(33, -120, 76));
}

TEST(MathQuat, BlendsHitEndpointsAndTakeTheShortPath) {
    Quat a = Quat::euler(0, 10, 0);
    Quat b = Quat::euler(0, 350, 0);  // 20 degrees away the short way
    Quat b_neg{-b.x, -b.y, -b.z, -b.w};
    using Blend = Quat (*)(Quat, Quat, float);
    const std::pair<const char*, Blend> blends[] = {{"slerp", &Quat::slerp}, {"lerp", &Quat::lerp}};
    for (auto [name, blend] : blends) {
        SCOPED_TRACE(name);
        EXPECT_EQ(blend(a, b, 0), a);
        EXPECT_EQ(blend(a, b, 1), b);
        EXPECT_EQ(blend(a, b, -1), a);  // clamped
        EXPECT_EQ(blend(a, b, 2), b);
        // b and b_neg are one rotation, but their dot products with a have opposite signs, so one
        // of them needs its sign flipped to blend the short way. Halfway between 10 and 350 is 0;
        // the long way round would give 180.
        for (Quat end : {b, b_neg}) {
            Quat mid = blend(a, end, 0.5f);
            EXPECT_NEAR(quat_length(mid), 1.0f, kTol);
            EXPECT_EQ(mid, Quat::identity());
        }
    }
    // slerp moves at constant angular speed
    Quat quarter = Quat::slerp(Quat::identity(), Quat::euler(0, 160, 0), 0.25f);
    // A quarter of 160 is 40. A normalized straight-line blend would reach only about 34.5 degrees
    // here, so this tells the two apart.
    EXPECT_NEAR(Quat::angle(Quat::identity(), quarter), 40, 1e-2f);
    EXPECT_EQ(Quat::slerp_unclamped(Quat::identity(), Quat::euler(0, 40, 0), 2), Quat::euler(0, 80, 0));
}

// ---- scalars -----------------------------------------------------------------

TEST(MathScalar, AnglesWrapAcross180) {
    struct Case {
        float a, b, delta;
    };
    // The result lies in (-180, 180]: half a turn reads as +180 whichever way it is asked for, and
    // 0 to 270 becomes -90.
    const Case deltas[] = {
        {0, 90, 90},  {170, -170, 20}, {-170, 170, -20}, {0, 180, 180}, {0, -180, 180},
        {10, 370, 0}, {350, 10, 20},   {720, 0, 0},      {0, 270, -90},
    };
    for (const Case& c : deltas) {
        EXPECT_NEAR(delta_angle(c.a, c.b), c.delta, kTol) << c.a << " -> " << c.b;
    }
    // The result runs on from the first angle and is not wrapped: 350 plus the full 20 degrees is
    // 370, not 10.
    EXPECT_NEAR(lerp_angle(170, -170, 0.5f), 180, kTol);
    EXPECT_NEAR(lerp_angle(350, 10, 0.25f), 355, kTol);
    EXPECT_NEAR(lerp_angle(350, 10, 3), 370, kTol);  // clamped: lands on the target angle
    EXPECT_NEAR(move_towards_angle(170, -170, 5), 175, kTol);
    // 50 exceeds the 20 degrees left, so the target comes back as it was passed, -170 and not 190.
    EXPECT_NEAR(move_towards_angle(170, -170, 50), -170, kTol);
}

TEST(MathScalar, RepeatPingPongAndFriends) {
    EXPECT_NEAR(repeat(7.5f, 3), 1.5f, kTol);
    // Negative input wraps upward, -0.5 + 3 = 2.5, where fmod would keep -0.5. The length itself
    // is excluded, so 6 with length 3 gives 0.
    EXPECT_NEAR(repeat(-0.5f, 3), 2.5f, kTol);
    EXPECT_EQ(repeat(6, 3), 0);
    EXPECT_EQ(repeat(1, 0), 0);  // no division by zero
    // The wave has period 6: 4 is one past the peak at 3 and reads 2, while 7 wraps to 1 on the
    // rising side.
    EXPECT_NEAR(ping_pong(4, 3), 2, kTol);
    EXPECT_NEAR(ping_pong(7, 3), 1, kTol);
    EXPECT_EQ(ping_pong(1, 0), 0);
    EXPECT_EQ(lerp(0, 10, 2), 10);
    EXPECT_EQ(lerp_unclamped(0, 10, 2), 20);
    // Equal ends would divide by zero; the answer is defined as 0.
    EXPECT_EQ(inverse_lerp(5, 5, 7), 0);
    EXPECT_NEAR(inverse_lerp(2, 4, 3), 0.5f, kTol);
    EXPECT_EQ(move_towards(0, 10, 3), 3);
    EXPECT_EQ(move_towards(9, 10, 3), 10);
    // Zero counts as positive, so callers can multiply by sign() without losing the value.
    EXPECT_EQ(sign(0), 1);
    EXPECT_EQ(sign(-0.1f), -1);
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
}

TEST(MathScalar, SmoothDampSettlesWithoutOvershoot) {
    float pos = 0, vel = 0;
    // 600 steps of 1/60 s are ten seconds, far beyond the smoothing time of 0.3. vel carries the
    // state from call to call, so it must be the same variable throughout.
    for (int i = 0; i < 600; ++i) {
        pos = smooth_damp(pos, 10, vel, 0.3f, 1.0f / 60);
        ASSERT_LE(pos, 10.0f);
    }
    EXPECT_NEAR(pos, 10, 1e-3f);

    pos = 0, vel = 0;
    // One step of a full second with speed capped at 5 may cover at most 5 units, however far away
    // the target is.
    float next = smooth_damp(pos, 100, vel, 0.1f, 1.0f, 5);  // speed capped
    EXPECT_LE(next, 5.0f + kTol);
    vel = 3;
    // With a zero time step both position and velocity must be left as they were, not computed
    // through a division by it.
    EXPECT_EQ(smooth_damp(4, 10, vel, 0.3f, 0), 4);  // no time, no motion
    EXPECT_EQ(vel, 3);
}

// ---- vectors -------------------------------------------------------------------

TEST(MathVec, DegenerateInputsStayFinite) {
    EXPECT_EQ(Vec3::zero().normalized(), Vec3::zero());
    // Length 1e-7 is not zero, but it is short enough to be treated as having no direction.
    EXPECT_EQ(Vec3(1e-7f, 0, 0).normalized(), Vec3::zero());
    EXPECT_EQ(Vec2::zero().normalized(), Vec2::zero());
    EXPECT_NEAR(Vec3(3, 4, 0).normalized().length(), 1, kTol);
    EXPECT_EQ(Vec3::angle(Vec3::zero(), Vec3::up()), 0);
    EXPECT_EQ(Vec2::angle(Vec2::zero(), Vec2::up()), 0);
    EXPECT_EQ(Vec3::project({1, 2, 3}, Vec3::zero()), Vec3::zero());
    // Without a normal there is nothing to remove, so the vector comes back whole, whereas
    // projecting onto a zero vector gives zero.
    EXPECT_EQ(Vec3::project_on_plane({1, 2, 3}, Vec3::zero()), Vec3(1, 2, 3));
    EXPECT_EQ((Quat{0, 0, 0, 0}).normalized(), Quat::identity());
    EXPECT_EQ(Quat::angle_axis(45, Vec3::zero()), Quat::identity());
    // Opposite vectors have no single arc between them, so only a finite result is asked for, not
    // a direction.
    EXPECT_TRUE(finite(Vec3::slerp(Vec3::up(), Vec3::down(), 0.5f)));
    // parallel vectors: acos of a dot slightly above 1 would be NaN
    Vec3 v{0.3f, 0.7f, 0.1f};
    // The bound is loose because acos is steep near 1 and -1 and enlarges rounding errors.
    EXPECT_NEAR(Vec3::angle(v, v * 3), 0, 1e-2f);
    EXPECT_NEAR(Vec3::angle(v, -v), 180, 1e-2f);
}

TEST(MathVec, AnglesProjectionsAndSteps) {
    EXPECT_NEAR(Vec3::angle(Vec3::forward(), Vec3::right()), 90, kTol);
    EXPECT_NEAR(Vec3::angle({1, 1, 0}, Vec3::right()), 45, kTol);
    // signed_angle agrees with angle_axis about the same axis
    Vec3 turned = Quat::angle_axis(-35, Vec3::up()) * Vec3::forward();
    EXPECT_NEAR(Vec3::signed_angle(Vec3::forward(), turned, Vec3::up()), -35, kTol);
    EXPECT_NEAR(Vec2::signed_angle(Vec2::right(), Vec2::up()), 90, kTol);
    // Fixes the operand order: swapping the two would give left.
    expect_vec(Vec3::cross(Vec3::up(), Vec3::forward()), Vec3::right());
    // The length of the axis cancels out: the dot product 6 over the squared length 4 is 1.5,
    // times 2 gives 3.
    expect_vec(Vec3::project({2, 3, 4}, {0, 2, 0}), {0, 3, 0});
    expect_vec(Vec3::project_on_plane({2, 3, 4}, Vec3::up()), {2, 0, 4});
    expect_vec(Vec3::reflect({1, -1, 0}, Vec3::up()), {1, 1, 0});
    expect_vec(Vec3::clamp_magnitude({3, 4, 0}, 1), {0.6f, 0.8f, 0});
    expect_vec(Vec3::move_towards(Vec3::zero(), {10, 0, 0}, 4), {4, 0, 0});
    expect_vec(Vec3::move_towards(Vec3::zero(), {1, 0, 0}, 4), {1, 0, 0});
    // Direction and length blend separately: halfway from forward to right, and halfway from 1 to
    // 3, which is 2.
    expect_vec(Vec3::slerp(Vec3::forward(), Vec3::right() * 3, 0.5f), Vec3(1, 0, 1).normalized() * 2);
}

// ---- transforms ------------------------------------------------------------------

TEST(MathTransform, LocalWorldRoundTripWithScale) {
    Vec3 p{5, -2, 1};
    Quat r = Quat::euler(0, 90, 0);
    Vec3 s{2, 3, 0.5f};
    // scale, then rotate, then move
    expect_vec(transform_point(p, r, s, {0, 0, 4}), p + Vec3{2, 0, 0});
    // Scaling {1, 1, 0} gives {2, 3, 0}; the 90 degree yaw then turns the x part to -z, so 2
    // becomes -2. Rotating before scaling would apply the wrong axis factors.
    expect_vec(transform_point(p, r, s, {1, 1, 0}), p + Vec3{0, 3, -2});

    Random rng(3);
    for (int i = 0; i < 50; ++i) {
        Quat rr = Quat::euler(rng.range_float(0, 360), rng.range_float(0, 360), rng.range_float(0, 360));
        Vec3 local = rng.inside_unit_sphere() * 10;
        Vec3 world = transform_point(p, rr, s, local);
        // Looser than kTol because undoing the 0.5 scale on z doubles any rounding error there.
        expect_vec(inverse_transform_point(p, rr, s, world), local, 1e-3f);
    }
}

TEST(MathTransform, ZeroScaleInvertsToZero) {
    // Per axis: (5 - 1) / 2 = 2, y has scale 0 and yields 0 instead of an infinity, and (3 - 1) /
    // 1 = 2.
    Vec3 local = inverse_transform_point({1, 1, 1}, Quat::identity(), {2, 0, 1}, {5, 7, 3});
    ASSERT_TRUE(finite(local));
    expect_vec(local, {2, 0, 2});
}

// ---- random ------------------------------------------------------------------------

TEST(MathRandom, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int va = a.range_int(0, 1000000);
        EXPECT_EQ(va, b.range_int(0, 1000000));
        // Two seeds may agree on a single draw by chance, so one difference in the hundred is
        // enough.
        differs |= va != c.range_int(0, 1000000);
    }
    EXPECT_TRUE(differs);
    // Reseeding after 100 draws must drop all earlier state, matching a generator that has drawn
    // nothing.
    a.seed(42);
    Random fresh(42);
    EXPECT_EQ(a.value(), fresh.value());
}

TEST(MathRandom, RangesAreClosed) {
    Random rng(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = rng.range_int(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        seen.insert(v);
        // Reversed bounds are accepted and cover the same closed range, 8 to 10.
        int swapped = rng.range_int(10, 8);
        ASSERT_GE(swapped, 8);
        ASSERT_LE(swapped, 10);
        float f = rng.range_float(-2, 2);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        ASSERT_LE(rng.inside_unit_circle().sqr_length(), 1.0f);
        ASSERT_LE(rng.inside_unit_sphere().sqr_length(), 1.0f);
        ASSERT_NEAR(rng.on_unit_sphere().length(), 1.0f, kTol);
    }
    // The checks in the loop only prove nothing falls outside; this proves that both ends and the
    // middle do turn up.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // A range of one value returns that value.
    EXPECT_EQ(rng.range_int(5, 5), 5);
    EXPECT_EQ(rng.range_float(2.5f, 2.5f), 2.5f);
    int wide = rng.range_int(INT_MIN, INT_MAX);  // span overflows int
    EXPECT_GE(wide, INT_MIN);
    EXPECT_FALSE(rng.chance(0));
    EXPECT_TRUE(rng.chance(1));
}
