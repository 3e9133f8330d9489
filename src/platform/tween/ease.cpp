/*
 * Computes eased fractions and looks up easing and loop names. ease() settles both ends itself and
 * passes only values strictly between 0 and 1 to curve(), which picks the formula; several
 * formulas are not exact at the ends, so curve() should not be called directly. The out and in-out
 * forms are mostly mirrored or half-size copies of an in form. The name parsers compare normalised
 * spellings with the enum's own member names.
 */
#include "tween/ease.h"

#include <cctype>
#include <cmath>
#include <string>

#include "core/math.h"

namespace engine::tween {

namespace {

constexpr float kBack = 1.70158f;  // the classic ~10 % overshoot of the back curves
constexpr float kBackInOut = kBack * 1.525f;

float pow_in(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
// The in curve turned about the centre: pow_out(0.25, 2) = 1 - 0.75 * 0.75 = 0.4375.
float pow_out(float t, int n) {
    return 1 - pow_in(1 - t, n);
}
// A half-size in curve followed by its mirror image. With n = 2 it gives 0.125 at t = 0.25 and
// 0.875 at t = 0.75, and the halves meet at 0.5.
float pow_in_out(float t, int n) {
    return t < 0.5f ? pow_in(2 * t, n) / 2 : 1 - pow_in(2 - 2 * t, n) / 2;
}

float bounce_out(float t) {
    // Four parabolas with n = d * d, so each one reaches 1 where the next begins: at t = 1 / d, n
    // * t * t is 1. For t = 0.5 the second applies: t becomes about -0.045, giving 0.0156 + 0.75 =
    // 0.7656.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}

// A sine whose swing doubles with every tenth of t. At t = 0 a remainder below 0.001 is left,
// which ease() hides by returning 0 there.
float elastic_in(float t) {
    return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
}
// Equals 1 - elastic_in(1 - t): the phases differ by half a turn, which flips the sign.
float elastic_out(float t) {
    return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
}

float curve(EaseType type, float t) {
    switch (type) {
        case EaseType::linear:
            return t;
        // A damped swing that overshoots about a quarter and settles exactly at the end.
        case EaseType::spring:
            return 1 - std::cos(4.5f * kPi * t) * std::exp(-5 * t) * (1 - t);
        case EaseType::easeInQuad:
            return pow_in(t, 2);
        case EaseType::easeOutQuad:
            return pow_out(t, 2);
        case EaseType::easeInOutQuad:
            return pow_in_out(t, 2);
        case EaseType::easeInCubic:
            return pow_in(t, 3);
        case EaseType::easeOutCubic:
            return pow_out(t, 3);
        case EaseType::easeInOutCubic:
            return pow_in_out(t, 3);
        case EaseType::easeInQuart:
            return pow_in(t, 4);
        case EaseType::easeOutQuart:
            return pow_out(t, 4);
        case EaseType::easeInOutQuart:
            return pow_in_out(t, 4);
        case EaseType::easeInQuint:
            return pow_in(t, 5);
        case EaseType::easeOutQuint:
            return pow_out(t, 5);
        case EaseType::easeInOutQuint:
            return pow_in_out(t, 5);
        case EaseType::easeInSine:
            return 1 - std::cos(t * kPi / 2);
        case EaseType::easeOutSine:
            return std::sin(t * kPi / 2);
        case EaseType::easeInOutSine:
            return (1 - std::cos(kPi * t)) / 2;
        case EaseType::easeInExpo:
            // Gives 1/1024 rather than 0 at t = 0, so the curve needs the exact start from ease().
            return std::exp2(10 * t - 10);
        case EaseType::easeOutExpo:
            return 1 - std::exp2(-10 * t);
        case EaseType::easeInOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case EaseType::easeInCirc:
            return 1 - std::sqrt(1 - t * t);
        case EaseType::easeOutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case EaseType::easeInOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
        case EaseType::easeInBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case EaseType::easeOutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case EaseType::easeInOutBack: {
            float u = 2 * t;
            if (t < 0.5f) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            // Moves the second half to u in -1..0. At t = 0.5 the product is -1, and (-1 + 2) / 2
            // = 0.5 joins the first half.
            u -= 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case EaseType::easeInElastic:
            return elastic_in(t);
        case EaseType::easeOutElastic:
            return elastic_out(t);
        case EaseType::easeInOutElastic:
            return t < 0.5f ? elastic_in(2 * t) / 2 : (elastic_out(2 * t - 1) + 1) / 2;
        case EaseType::easeInBounce:
            return 1 - bounce_out(1 - t);
        case EaseType::easeOutBounce:
            return bounce_out(t);
        case EaseType::easeInOutBounce:
            return t < 0.5f ? (1 - bounce_out(1 - 2 * t)) / 2 : (1 + bounce_out(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no member of the enum; it then runs linearly.
    return t;
}

std::string normalise(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

template <class E>
std::optional<E> parse_member(std::string_view name) {
    const std::string wanted = normalise(name);
    // Member names are normalised as well, since they contain capitals: "ease-out-back" and
    // easeOutBack both become "easeoutback".
    for (auto& [member, value] : FieldTraits<E>::type().enum_members)
        if (normalise(member) == wanted) return static_cast<E>(value);
    return std::nullopt;
}

}  // namespace

float ease(EaseType type, float t) {
    // Exact ends whatever the curve's rounding: a finished tween lands on its target.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return curve(type, t);
}

std::optional<EaseType> parse_ease_type(std::string_view name) {
    return parse_member<EaseType>(name);
}
std::optional<LoopType> parse_loop_type(std::string_view name) {
    return parse_member<LoopType>(name);
}

float punch_curve(float t) {
    if (!(t > 0) || t >= 1) return 0;
    // Five half waves under a falling line: about 0.9 at t = 0.1, 0 at 0.2, -0.7 at 0.3.
    return std::sin(5 * kPi * t) * (1 - t);
}

}  // namespace engine::tween
