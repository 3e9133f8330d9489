// Easing curves and the names they go by.
#include "tween/ease.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using namespace engine::tween;

namespace {

struct Extremes {
    // Both bounds start far outside what the curves give, so the first sample replaces them.
    float lo = 1e9f, hi = -1e9f;
};
Extremes sample(EaseType e) {
    Extremes x;
    // 1001 points, both ends included, so an excursion between the ends is caught in steps of
    // 0.001.
    for (int i = 0; i <= 1000; ++i) {
        float v = ease(e, i / 1000.0f);
        x.lo = std::min(x.lo, v);
        x.hi = std::max(x.hi, v);
    }
    return x;
}

TEST(Ease, every_curve_starts_at_zero_and_ends_at_one) {
    // Goes through the enum's own member list, so a curve added there is covered without a change
    // here.
    for (auto& [name, value] : FieldTraits<EaseType>::type().enum_members) {
        EaseType e = static_cast<EaseType>(value);
        // The ends are compared exactly: a curve that lands on 0.9999999 fails here, while the
        // checks just inside the ends allow 0.05.
        EXPECT_EQ(ease(e, 0), 0.0f) << name;
        EXPECT_EQ(ease(e, 1), 1.0f) << name;
        // Just inside the ends the curve is continuous with them (no jump at the last frame).
        EXPECT_NEAR(ease(e, 0.999f), 1.0f, 0.05f) << name;
        EXPECT_NEAR(ease(e, 0.001f), 0.0f, 0.05f) << name;
    }
}

TEST(Ease, overshooting_curves_leave_the_range_and_the_others_stay_in_it) {
    struct Case {
        EaseType e;
        bool below, above;  // leaves [0, 1] downwards / upwards
    };
    const Case cases[] = {
        {EaseType::linear, false, false},          {EaseType::easeInOutQuad, false, false},
        {EaseType::easeOutCubic, false, false},    {EaseType::easeInOutSine, false, false},
        {EaseType::easeOutExpo, false, false},     {EaseType::easeInCirc, false, false},
        {EaseType::easeInBounce, false, false},    {EaseType::easeOutBounce, false, false},
        {EaseType::easeInOutBounce, false, false}, {EaseType::easeInBack, true, false},
        {EaseType::easeOutBack, false, true},      {EaseType::easeInOutBack, true, true},
        {EaseType::easeOutElastic, false, true},   {EaseType::spring, false, true},
    };
    for (const Case& c : cases) {
        const std::string name = *FieldTraits<EaseType>::type().enum_name(static_cast<int>(c.e));
        Extremes x = sample(c.e);
        // The margin of 1e-4 keeps rounding at the ends from counting as an excursion.
        // easeOutBack, for one, peaks near 1.1, so above is true, and its minimum must not fall
        // below -0.0001.
        EXPECT_EQ(x.lo < -1e-4f, c.below) << name << " min " << x.lo;
        EXPECT_EQ(x.hi > 1 + 1e-4f, c.above) << name << " max " << x.hi;
    }
    EXPECT_NEAR(sample(EaseType::easeOutBack).hi, 1.1f, 0.01f);  // the classic 10 % overshoot
}

TEST(Ease, in_and_out_are_mirror_images) {
    for (float t : {0.1f, 0.3f, 0.7f}) {
        // With t = 0.1 the quadratic ease-in at 0.9 is 0.81, so the ease-out must give 0.19.
        EXPECT_NEAR(ease(EaseType::easeOutQuad, t), 1 - ease(EaseType::easeInQuad, 1 - t), 1e-6f);
        EXPECT_NEAR(ease(EaseType::easeOutBounce, t), 1 - ease(EaseType::easeInBounce, 1 - t), 1e-6f);
    }
    EXPECT_NEAR(ease(EaseType::easeInOutCubic, 0.5f), 0.5f, 1e-6f);
}

TEST(Ease, names_match_regardless_of_case_and_hyphens) {
    struct Case {
        const char* text;
        std::optional<EaseType> want;
    };
    // Underscores are ignored as well as hyphens and case, but a misspelt name gives nullopt and
    // not a default curve.
    const Case cases[] = {
        {"easeOutBack", EaseType::easeOutBack}, {"ease-out-back", EaseType::easeOutBack},
        {"EASEOUTBACK", EaseType::easeOutBack}, {"ease_in_out_back", EaseType::easeInOutBack},
        {"linear", EaseType::linear},           {"Spring", EaseType::spring},
        {"easeOutBak", std::nullopt},           {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_ease_type(c.text), c.want) << c.text;
    EXPECT_EQ(parse_loop_type("ping-pong"), LoopType::pingPong);
    EXPECT_EQ(parse_loop_type("pingPong"), LoopType::pingPong);
    EXPECT_EQ(parse_loop_type("LOOP"), LoopType::loop);
    EXPECT_EQ(parse_loop_type("none"), LoopType::none);
    EXPECT_EQ(parse_loop_type("clamp"), std::nullopt);
}

TEST(Ease, punch_swings_both_ways_and_dies_out) {
    // Zero is where the curve starts and ends, so lo and hi record how far it swings to either
    // side of rest.
    float lo = 0, hi = 0;
    for (int i = 0; i <= 100; ++i) {
        lo = std::min(lo, punch_curve(i / 100.0f));
        hi = std::max(hi, punch_curve(i / 100.0f));
    }
    EXPECT_GT(hi, 0.8f);
    EXPECT_LT(lo, -0.3f);
    EXPECT_EQ(punch_curve(0), 0.0f);
    EXPECT_EQ(punch_curve(1), 0.0f);
    // At 95 % of the time the swing must already be small, so that the exact zero at the end is no
    // visible jump.
    EXPECT_LT(std::abs(punch_curve(0.95f)), 0.06f);
}

}  // namespace
