// Easing curves and loop types of the tweening library.
//
// An easing maps the fraction of a tween's time (0 to 1) to the fraction of its way (0 at the start,
// 1 at the end). The "back", "elastic" and "spring" curves leave [0, 1] on the way (back overshoots by
// about 10 %); every curve starts at exactly 0 and ends at exactly 1.
#pragma once
#include <optional>
#include <string_view>

#include "core/field_types.h"

namespace engine::tween {

// Member names are the names scene data and tween arguments use ("easeOutBack", "linear", ...).
IW_ENUM(EaseType, linear, spring, easeInQuad, easeOutQuad, easeInOutQuad, easeInCubic, easeOutCubic,
        easeInOutCubic, easeInQuart, easeOutQuart, easeInOutQuart, easeInQuint, easeOutQuint, easeInOutQuint,
        easeInSine, easeOutSine, easeInOutSine, easeInExpo, easeOutExpo, easeInOutExpo, easeInCirc,
        easeOutCirc, easeInOutCirc, easeInBack, easeOutBack, easeInOutBack, easeInElastic, easeOutElastic,
        easeInOutElastic, easeInBounce, easeOutBounce, easeInOutBounce)

// none: play once. loop: restart from the start at each end. pingPong: run back and forth.
IW_ENUM(LoopType, none, loop, pingPong)

// The easing used when a tween names none.
constexpr EaseType kDefaultEase = EaseType::easeOutExpo;

// The eased fraction for t in [0, 1] (t is clamped).
float ease(EaseType type, float t);

// Names match without regard to letter case, hyphens, underscores or spaces: "easeOutBack",
// "ease-out-back" and "EASEOUTBACK" are one easing; "ping-pong" is pingPong.
std::optional<EaseType> parse_ease_type(std::string_view name);
std::optional<LoopType> parse_loop_type(std::string_view name);

// The decaying swing of a punch: 0 at both ends, about 0.9 at its first peak, alternating in sign.
float punch_curve(float t);

}  // namespace engine::tween
