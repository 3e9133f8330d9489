// HeroCtrl: climbing. Holds are found by casts against the climbable layers and known by the name of
// the object hit; while climbing the body is kinematic and the hero is placed directly: moved onto a
// hold, kept at its distance from the wall and below the edge, shimmied along it, turned around outside
// corners, pulled up over a top, or moved up and down a free wall.
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/engine.h"
#include "hero/hero_ctrl.h"
#include "physics/physics_world.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kSteepHold = 60;        // degrees between right axes: a hold this turned is ignored
constexpr float kAirborneReach = 0.4f;  // metres searched upward when E is pressed in the air
constexpr float kFrontReach = 1.3f;     // height of the front ray above the feet
constexpr float kArrived = 0.1f;        // metres from a hold's hanging point that count as there
constexpr float kSideLimit = 0.5f;      // the hold's local x where the hero lets go (its ends)
constexpr float kSideWarn = 0.44f;      // ... and where he starts to reach for its end

// The defaults mean "no hold". The brace lists in classify depend on the field order state, top,
// overhang.
struct HoldKind {
    ClimbState state = ClimbState::None;
    bool top = false, overhang = false;
};

// What a hold found by a cast is, by the name of its object.
HoldKind classify(std::string_view name) {
    if (name == "climbObject") return {ClimbState::Climb};
    if (name == "climbObjectOh") return {ClimbState::Climb, false, true};
    if (name == "climbObjectTop") return {ClimbState::Climb, true, false};
    if (name == "climbObjectTopOh") return {ClimbState::Climb, true, true};
    if (name == "climbArea") return {ClimbState::Area};
    return {};  // "climbWall" and anything else: no hold for a cast
}

}  // namespace

// --- Finding a hold --------------------------------------------------------------------------------

bool HeroCtrl::steep(const engine::GameObject& hold) const {
    // The angle runs from 0 to 180 degrees, so a hold facing the other way is refused too. One
    // turned by 45 degrees passes; one at exactly 60 does not.
    return Vec3::angle(hero->right(), hold.right()) >= kSteepHold;
}

void HeroCtrl::align_to(const engine::RaycastHit& hit) {
    // The hanging point changes only with the hold. Finding the same hold again keeps the old
    // point.
    if (hit.transform.get() != curT.get()) {
        curT = hit.transform;
        nextPoint = hit.point;
    }
    const Vec3 e = curT->euler_angles();
    // Takes pitch and yaw from the hold but no roll, so the hero leans with the wall without
    // tilting sideways.
    hero->set_rotation(engine::Quat::euler(e.x, e.y, 0));
    animator().set_integer("RandomM", engine().random().range_int(0, 2));
}

// Records the hold for _Climb and ClimbTo. It only raises isTop and isOverhang, so clearing them
// is left to the callers and to the end of the climb.
void HeroCtrl::take_hold(const engine::RaycastHit& hit, ClimbState state, bool top, bool overhang, bool up) {
    climbState = state;
    if (top) isTop = true;
    if (overhang) isOverhang = true;
    // A kinematic body is not pulled down by gravity while the hero is placed by hand. PullUp or
    // ExitClimb makes it dynamic again.
    if (climbState != ClimbState::None) body().isKinematic = true;
    // A request that ClimbTo uses up once, choosing the animation from climbUp and climbLong. An
    // upward hit at 1.4 m plays "Climb", one at 0.7 m "ClimbShort".
    isClimb = true;
    climbUp = up;
    climbLong = hit.distance > 1;
}

void HeroCtrl::CheckClimb() {
    if (!canClimb || !doClimb) return;
    // The full reach applies on the ground and while climbing; only a hero in the air in the Base
    // state gets the short one. The copy in cacheDist is needed because this line overwrites the
    // field.
    climbCheckDistance = grounded || baseState != BaseState::Base ? cacheDist : kAirborneReach;
    // E alone starts no search: up or down must be held beyond 0.2 as well.
    if (v > 0.2f)
        climb_search_up();
    else if (v < -0.2f)
        climb_search_down();
}

void HeroCtrl::climb_search_up() {
    const Vec3 at = hero->position(), forward = hero->forward();
    engine::RaycastHit hit;
    // Whatever climbable thing this ray meets ends the search, so holds overhead are looked for
    // only when nothing is in front.
    if (physics().ray_cast(at + hero->up() * kFrontReach, forward, hit, 1, climbLayers,
                           engine::TriggerQuery::Ignore)) {
        if (hit.object && hit.object->name() == "climbWall") {
            if (steep(hit.object.checked()) || isTop) return;
            align_to(hit);
            body().isKinematic = true;
            isTop = true;
            // From the ground he climbs the wall from where he stands. In the air he is first
            // drawn to the point that was hit, and ClimbTo then passes him on to Wall.
            climbState = grounded ? ClimbState::Wall : ClimbState::Area;
        }
        // Anything else in front leaves the sub-state as it is.
        isClimb = true;
        climbUp = false;
        climbLong = hit.distance > 1;
        return;
    }
    // The capsule lies level from 1 m ahead to 1 m behind at heightOffsetToEdge, and is swept
    // upward by climbCheckDistance.
    const Vec3 p1 = at + Vec3::up() * heightOffsetToEdge + forward;
    if (!physics().capsule_cast(p1, p1 - forward * 2, climbCheckRadius, Vec3::up(), hit, climbCheckDistance,
                                climbLayers, engine::TriggerQuery::Ignore))
        return;
    if (!hit.object || steep(hit.object.checked()) || isTop) return;
    align_to(hit);
    const HoldKind kind = classify(hit.object->name());
    take_hold(hit, kind.state, kind.top, kind.overhang, true);
}

void HeroCtrl::climb_search_down() {
    const Vec3 up = hero->up(), forward = hero->forward();
    const Vec3 middle = hero->position() + up * heightOffsetToEdge;
    engine::RaycastHit hit;
    if (!physics().capsule_cast(middle + forward, middle - forward, climbCheckRadius, -up, hit,
                                climbCheckDistance, climbLayers, engine::TriggerQuery::Ignore))
        return;
    if (!hit.object || steep(hit.object.checked())) return;
    if (hit.transform.get() != curT.get()) {
        curT = hit.transform;
        nextPoint = hit.point;
    }
    // Yaw only, so the hero stays upright when he lowers himself onto a hold.
    hero->set_rotation(engine::Quat::euler(0, curT->euler_angles().y, 0));
    // Must come before take_hold, which sets isTop again if the new hold is a top as well.
    isTop = false;
    animator().set_bool("Top", false);
    animator().set_integer("RandomM", engine().random().range_int(0, 2));
    const HoldKind kind = classify(hit.object->name());
    take_hold(hit, kind.state, kind.top, kind.overhang, false);
}

// --- The climbing state ------------------------------------------------------------------------------

void HeroCtrl::_Climb() {
    st = animator().current_state_info(0);
    // Each active sub-state clears reset, so the first tick in None runs ExitClimb once. ExitClimb
    // then sets reset to keep it from running again.
    switch (climbState) {
        case ClimbState::Climb:
        case ClimbState::Area:
            ClimbTo();
            reset = false;
            break;
        case ClimbState::Top:
            isTop = false;
            PullUp();
            reset = false;
            break;
        case ClimbState::Corner:
            CornerLerp(climbSpeed);
            reset = false;
            break;
        case ClimbState::Wall:
            WallClimb();
            reset = false;
            break;
        case ClimbState::Edge:
            EdgeClimb();
            reset = false;
            break;
        case ClimbState::None:
            if (!reset) ExitClimb();
            CheckClimb();
            break;
    }
    // Only lets go here; the None case does the exit on the next tick. With up or down held,
    // jumpOffNext makes base_airborne play the jump.
    if (doJumpDown) {
        climbState = ClimbState::None;
        jumpOffNext = v != 0;
    }
    engine::Animator& an = animator();
    if (an.is_in_transition(0)) return;
    if (st.is_tag("Jump")) an.set_bool("Jump", false);
    // The overhang move is under way, so the request and isOverhang are both dropped; otherwise
    // EdgeClimb would ask for it again.
    if (st.is_tag("Oh")) {
        an.set_bool("Overhang", false);
        isOverhang = false;
    }
}

void HeroCtrl::ClimbTo() {
    engine::Animator& an = animator();
    if (isClimb) {
        an.set_bool(
            climbUp ? (climbLong ? "Climb" : "ClimbShort") : (climbLong ? "ClimbDown" : "ClimbDownShort"),
            true);
        isClimb = false;
    }
    if (grounded && v < 0) climbState = ClimbState::None;
    if (st.is_tag("Pre")) return;  // the reach before the move
    // nextPoint is where the hands go, while the hero's position is at his feet. With a hold at
    // height 3 and heightOffsetToEdge 2 the feet belong at 1, set back from the wall by
    // climbOffsetToWall.
    const Vec3 target = nextPoint - hero->up() * heightOffsetToEdge - hero->forward() * climbOffsetToWall;
    // Covers a share of the remaining way each tick and so never quite arrives, which is why
    // kArrived is needed. With climbSpeed 1 and 0.02 s the share is 22 %: from 1 m away he is
    // within 0.1 m after 10 ticks.
    hero->set_position(Vec3::lerp(hero->position(), target, time().delta_time() * climbSpeed * 11));
    if ((hero->position() - target).length() >= kArrived) return;
    // Which of the four was requested is not remembered, so all are cleared.
    for (const char* b : {"Climb", "ClimbShort", "ClimbDown", "ClimbDownShort"}) an.set_bool(b, false);
    if (isOverhang) an.set_bool("Overhang", true);
    const std::string& hold = curT ? curT->name() : std::string();
    climbState = hold == "climbArea" || hold == "climbWall" ? ClimbState::Wall : ClimbState::Edge;
}

// Moves the hero toward desiredDist: positive is the direction that shortens dist, negative the
// one that lengthens it.
void HeroCtrl::MatchP(float dist, float desiredDist, Vec3 positive, Vec3 negative) {
    char a[32], b[32];
    std::snprintf(a, sizeof a, "%.2f", dist);
    std::snprintf(b, sizeof b, "%.2f", desiredDist);
    // Comparing the values as text with two decimals gives a dead zone that stops jitter: 0.304
    // and 0.30 both read "0.30".
    if (std::string_view(a) == b) return;
    const float base = climbSpeed * time().delta_time();
    // The fast step applies when more than 0.1 off. With climbSpeed 1, 0.02 s and
    // smoothDistanceSpeed 2, fast is 0.08 and slow 0.015. smoothDistanceSpeed must not be 0, as
    // slow divides by it.
    const float fast = base * 2 * smoothDistanceSpeed, slow = base / (smoothDistanceSpeed / 1.5f);
    if (dist > desiredDist)
        hero->translate(positive * (dist > desiredDist + 0.1f ? fast : slow));
    else if (dist < desiredDist)
        hero->translate(negative * (dist < desiredDist - 0.1f ? fast : slow));
}

void HeroCtrl::keep_wall_distance(Vec3 local) {
    MatchP(std::abs(local.z), climbOffsetToWall, Vec3::forward(), Vec3::back());
}

void HeroCtrl::EdgeClimb() {
    engine::Animator& an = animator();
    // Seen from the hold, z is the distance to the wall, y the height below the edge and x the
    // place along it.
    const Vec3 local = curT.checked().inverse_transform_point(hero->position());
    keep_wall_distance(local);
    MatchP(std::abs(local.y), heightOffsetToEdge, Vec3::up(), Vec3::down());
    if (isOverhang) an.set_bool("Overhang", true);
    if (!st.is_tag("Oh") && !an.is_in_transition(0)) {
        if (h != 0) shimmy();
        // Only a top hold can be pulled up onto. climb_search_up refuses while isTop is set, so E
        // does not also look for a higher hold.
        if (isTop && doClimb) {
            an.set_bool("Top", true);
            climbState = ClimbState::Top;
        }
    }
    // Reaching the end of the hold, then letting go past it.
    if (local.x >= kSideWarn) {
        an.set_bool("HangR", true);
        if (local.x >= kSideLimit) climbState = ClimbState::None;
    } else if (local.x <= -kSideWarn) {
        an.set_bool("HangL", true);
        if (local.x <= -kSideLimit) climbState = ClimbState::None;
    } else {
        an.set_bool("HangL", false);
        an.set_bool("HangR", false);
        // Looks for another hold only away from the ends and outside a blend, so a new reach does
        // not cut into a running move.
        if (!an.is_in_transition(0)) CheckClimb();
    }
}

void HeroCtrl::shimmy() {
    engine::Animator& an = animator();
    const float dt = time().delta_time();
    const bool right = h > 0;
    // The reverse of the target in ClimbTo: from the feet back to where the hands are.
    const Vec3 hands =
        hero->position() + hero->forward() * climbOffsetToWall + hero->up() * heightOffsetToEdge;
    engine::RaycastHit hit;
    if (physics().sphere_cast(hands, 0.2f, right ? hero->right() : -hero->right(), hit, 0.4f, climbLayers,
                              engine::TriggerQuery::Ignore) &&
        hit.transform) {
        nextPoint = hit.point;
        curT = hit.transform;
        an.set_bool(right ? "CornerR" : "CornerL", true);
        // The sign carries the hero past the contact point in the direction he was moving;
        // CornerLerp applies it along his right axis.
        cornerReach = right ? 0.4f : -0.4f;
        climbState = ClimbState::Corner;
    }
    // Hand over hand: the first half of each cycle carries most of the way.
    const float cycle = std::fmod(st.normalized_time, 1.0f);
    const float step = right ? (cycle < 0.5f ? 0.9f : 0.3f) : (cycle < 0.5f ? -0.3f : -0.9f);
    hero->translate(curT->right() * (dt * step), true);
}

void HeroCtrl::CornerLerp(float speed) {
    engine::Animator& an = animator();
    engine::GameObject& hold = curT.checked();
    const Vec3 target = nextPoint + hero->right() * cornerReach - hero->forward() * climbOffsetToWall -
                        hero->up() * heightOffsetToEdge;
    const float angle = Vec3::angle(hero->right(), hold.right());
    an.set_bool("HangL", false);
    an.set_bool("HangR", false);
    // The share per tick rises for the last 15 degrees, where a fixed share would slow to a crawl.
    // With speed 1 and 0.02 s it goes from 0.08 to 0.3.
    const float t = (angle <= 15 ? 15 * speed : 4 * speed) * time().delta_time();
    hero->set_position(Vec3::lerp(hero->position(), target, t));
    hero->set_rotation(engine::Quat::slerp(hero->rotation(), hold.rotation(), t));
    // The turn, not the distance, decides when the corner is done; only then do the flags clear
    // and EdgeClimb takes over.
    if (angle > 0.01f) return;
    keep_wall_distance(hold.inverse_transform_point(hero->position()));
    an.set_bool("CornerL", false);
    an.set_bool("CornerR", false);
    climbState = ClimbState::Edge;
}

void HeroCtrl::PullUp() {
    engine::Animator& an = animator();
    // Waits until the pull-up animation is really playing, since the phases below are timed by it.
    if (!st.is_tag("Top") || an.is_in_transition(0)) return;
    const float t = st.normalized_time, dt = time().delta_time();
    if (t > 1) climbState = ClimbState::None;
    // Up during the first 40 % of the clip, forward until 60 % to get over the edge, and then the
    // body goes back to physics with no sideways speed.
    if (t <= 0.4f) {
        hero->translate(Vec3::up() * (dt * climbSpeed * 8));
    } else if (t <= 0.6f) {
        hero->translate(Vec3::forward() * (dt * climbSpeed * 2.5f));
    } else {
        body().isKinematic = false;
        body().velocity = Vec3(0, body().velocity->y, 0);
    }
}

void HeroCtrl::WallClimb() {
    engine::Animator& an = animator();
    if (grounded && v < 0) climbState = ClimbState::None;
    const Vec3 local = curT.checked().inverse_transform_point(hero->position());
    an.set_bool("WallClimb", true);
    // The 10 % margin lets him catch the edge a little early: with heightOffsetToEdge 2 he hangs
    // from 2.2 below. EdgeClimb then closes the gap.
    if (std::abs(local.y) < heightOffsetToEdge * 1.1f) {  // up at the hold: hang from it
        an.set_bool("WallClimb", false);
        climbState = ClimbState::Edge;
        return;
    }
    keep_wall_distance(local);
    if (v == 0) return;
    // Going down ends at the ground, or where the ray from the feet finds no climbable surface.
    if (v < 0 && (grounded || !physics().ray_cast(hero->position(), hero->forward(), climbOffsetToWall,
                                                  climbLayers, engine::TriggerQuery::Ignore))) {
        climbState = ClimbState::None;
        return;
    }
    // The target moves along with him and stays 1 m away, so the speed is steady: climbSpeed 1
    // gives 1.3 m per second, or 0.026 m in 0.02 s.
    const Vec3 target = hero->position() + hero->up() * (v > 0 ? 1.0f : -1.0f);
    hero->set_position(Vec3::lerp(hero->position(), target, time().delta_time() * climbSpeed * 1.3f));
}

void HeroCtrl::ExitClimb() {
    if (animCtrl.climb.empty()) return;
    body().isKinematic = false;
    isTop = isOverhang = false;
    // The yaw is read before curT is cleared. Keeping only the yaw stands the hero upright after a
    // leaning wall.
    const float yaw = curT ? curT->euler_angles().y : hero->euler_angles().y;
    hero->set_rotation(engine::Quat::euler(0, yaw, 0));
    curT = nullptr;
    climbState = ClimbState::None;
    assign_controller(animCtrl.baseC);
    baseState = BaseState::Base;
    reset = true;
}

}  // namespace game
