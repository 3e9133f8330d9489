/*
 * Animates sprites and transforms in three ways: routines that wait and then act, a per-frame
 * state machine in FadeInPulse, and tweens that are launched once and left to run. The routines do
 * not ask a tween whether it has finished; they wait for the same `time` they passed to it, so the
 * two must stay in step. The fades, the pulse and the blink go through set_white_alpha, which
 * replaces the sprite's whole colour and so drops any tint.
 */
#include "effects/ui_transitions.h"

#include "effects/white_alpha.h"
#include "sprite2d/sprite.h"
#include "tween/tween.h"

namespace game {

using engine::tween::TweenArgs;

namespace {

constexpr double kFadeStep = 0.1;  // seconds between two fade steps

// One tenth-second fade step of FadeIn / FadeOut: false once the counter has reached the time.
bool fade_step(engine::Component& c, float& counter, float time, float delta_per_step) {
    // The test comes before the step, so a time of 0 changes nothing, and the result of the
    // callers' division by that time is never used. The negated form also ends the fade when time
    // is not a number.
    if (!(counter < time)) return false;
    c.log().info("auya");
    counter += 0.1f;
    auto& sprite = c.require_component<engine::Sprite>();
    // The alpha is read back from the sprite, so the fade is relative to where it started. With
    // time 1 and alphaVal 1, FadeIn takes ten steps of -0.1 and brings an alpha of 1 to about 0.
    // The stored value is not clamped here.
    set_white_alpha(sprite, sprite.color.a + delta_per_step);
    return true;
}

}  // namespace

// --- Fades ---------------------------------------------------------------------------------------

void FadeIn::describe(engine::Describe<FadeIn>& d) {
    d.field("time", &FadeIn::time).field("alphaVal", &FadeIn::alphaVal);
}

void FadeIn::on_start() {
    // The two routines keep separate clocks: the camera goes after a single wait of `time`,
    // whichever step the fade has reached.
    start_routine(fade());
    start_routine(close_help_camera());
}

engine::Routine FadeIn::fade() {
    // The wait comes first, so the sprite keeps its starting alpha for a tenth of a second.
    // counter is never reset, which makes this a one-time fade.
    do co_await engine::wait_seconds(kFadeStep);
    while (fade_step(*this, counter, time, -(alphaVal / time) * 0.1f));
}

engine::Routine FadeIn::close_help_camera() {
    co_await engine::wait_seconds(time);
    if (engine::GameObject* camera = engine().find("helpScreenCamera")) camera->set_active(false);
}

void FadeOut::describe(engine::Describe<FadeOut>& d) {
    d.field("time", &FadeOut::time).field("alphaVal", &FadeOut::alphaVal);
}

engine::Routine FadeOut::fade() {
    // Nothing sets the alpha to 0 beforehand: a sprite that should appear from nothing must
    // already be transparent.
    do co_await engine::wait_seconds(kFadeStep);
    while (fade_step(*this, counter, time, (alphaVal / time) * 0.1f));
}

void FadeInPulse::describe(engine::Describe<FadeInPulse>& d) {
    d.field("time", &FadeInPulse::time);
}

void FadeInPulse::on_created() {
    // The lifetime is scheduled at creation, so the countdown does not wait for on_start.
    engine().destroy(object(), time);
}

void FadeInPulse::on_start() {
    sprite_ = &require_component<engine::Sprite>();
    currentTime = 0;
    isFading = true;
}

void FadeInPulse::on_frame() {
    // The qualified call is needed because the float field `time` hides the base class's time().
    const float dt = engine::Component::time().delta_time();
    if (isFading) {
        currentTime += dt;
        if (currentTime <= kHalfPeriod) {
            // Runs from 1 down to 0 over the half period: at 0.25 s the alpha is 0.5. The frame
            // that passes 0.5 s writes no fading alpha, it only switches phase and drops the
            // overshoot.
            fadeValue = 1 - 2 * currentTime;
            set_white_alpha(*sprite_, fadeValue);
        } else {
            isFading = false;
            isAppearing = true;
            currentTime = 0;
        }
    }
    // A separate test rather than an else, so the frame that ends the fade also makes the first
    // appearing step, with alpha 2 * dt. In the other direction the fade resumes on the next
    // frame, because its test stands above this one.
    if (isAppearing) {
        currentTime += dt;
        if (currentTime <= kHalfPeriod) {
            fadeValue = 2 * currentTime;
            set_white_alpha(*sprite_, fadeValue);
        } else {
            isAppearing = false;
            isFading = true;
            currentTime = 0;
        }
    }
}

// --- Rotations -----------------------------------------------------------------------------------

void RotatoryEffect::describe(engine::Describe<RotatoryEffect>& d) {
    d.field("angleAxis", &RotatoryEffect::angleAxis).field("angle", &RotatoryEffect::angle);
    d.field("time", &RotatoryEffect::time).field("speed", &RotatoryEffect::speed);
    d.field("Delay", &RotatoryEffect::Delay);
}

engine::Routine RotatoryEffect::swing() {
    co_await engine::wait_seconds(Delay);
    // angleAxis itself is the argument key, so the scene's text decides which axis the tween
    // receives.
    engine::tween::rotate_to(
        object(), TweenArgs{{"speed", speed}, {"time", time}, {"easeType", "linear"}}.set(angleAxis, angle));
    // Delay counts twice, before the swing and again before the return. With Delay 0.5 and time 1
    // the swing starts at 0.5 s and the return at 2 s.
    co_await engine::wait_seconds(time + Delay);
    engine::tween::rotate_to(
        object(), TweenArgs{{"speed", speed}, {"time", time}, {"easeType", "linear"}}.set(angleAxis, 0.0f));
}

void RotatoryLoop::describe(engine::Describe<RotatoryLoop>& d) {
    d.field("angleAxis", &RotatoryLoop::angleAxis).field("angle", &RotatoryLoop::angle);
    d.field("time", &RotatoryLoop::time).field("speed", &RotatoryLoop::speed);
    d.field("Delay", &RotatoryLoop::Delay);
    d.field("easeType", &RotatoryLoop::easeType).field("loopType", &RotatoryLoop::loopType);
    d.op("StartAgainRotation", &RotatoryLoop::StartAgainRotation);
}

engine::Routine RotatoryLoop::turn() {
    // A run started through StartAgainRotation waits out Delay again before it turns.
    co_await engine::wait_seconds(Delay);
    engine::tween::rotate_to(
        object(),
        TweenArgs{{"speed", speed}, {"time", time}, {"easeType", easeType}, {"loopType", loopType}}.set(
            angleAxis, angle));
}

// --- TitleEffect ---------------------------------------------------------------------------------

void TitleEffect::describe(engine::Describe<TitleEffect>& d) {
    d.field("MOveTo", &TitleEffect::MOveTo).field("time", &TitleEffect::time);
    d.field("rotation", &TitleEffect::rotation).field("rotation_speed", &TitleEffect::rotation_speed);
}

engine::Routine TitleEffect::fly_in() {
    log().info("hahah");
    TweenArgs move{{"time", time}, {"easeType", "linear"}};
    // A 0 means that the axis is left alone, so a target of (0, 5) passes only y, and (0, 0)
    // starts no move at all. A title therefore cannot be sent to coordinate 0 on one axis.
    if (MOveTo.x != 0) move.set("x", MOveTo.x);
    if (MOveTo.y != 0) move.set("y", MOveTo.y);
    if (MOveTo.x != 0 || MOveTo.y != 0) engine::tween::move_to(object(), move);
    engine::tween::rotate_to(
        object(), {{"x", rotation}, {"speed", rotation_speed}, {"time", time}, {"easeType", "linear"}});
    co_await engine::wait_seconds(time);
    // The flight and spin are ended before the short turn back to 0 begins. This has to stay ahead
    // of the calls below, which start new tweens on the same object.
    engine::tween::stop(object());
    engine::tween::rotate_to(
        object(), {{"x", 0.0f}, {"speed", rotation_speed}, {"time", 0.1f}, {"easeType", "linear"}});
    // Set before the punch, so that it works from a scale of 1 on x and y whatever the scene gave
    // the title.
    object().set_local_scale({1, 1, 0});
    engine::tween::punch_scale(object(), {{"x", 1.2f}, {"y", 1.2f}, {"time", 0.5f}});
}

// --- Scale loops ---------------------------------------------------------------------------------

void ZoomInOut::describe(engine::Describe<ZoomInOut>& d) {
    d.field("x", &ZoomInOut::x).field("y", &ZoomInOut::y).field("time", &ZoomInOut::time);
}

engine::Routine ZoomInOut::squash() {
    // There is no exit; the waits hand control back between tweens. The targets are built around
    // 1, not around the object's own scale: x 0.1 and y 0.2 alternate between (1.1, 0.8) and (0.9,
    // 1.2).
    for (;;) {
        engine::tween::scale_to(object(),
                                {{"x", 1 + x}, {"y", 1 - y}, {"time", time}, {"easeType", "linear"}});
        co_await engine::wait_seconds(time);
        engine::tween::scale_to(object(),
                                {{"x", 1 - x}, {"y", 1 + y}, {"time", time}, {"easeType", "linear"}});
        co_await engine::wait_seconds(time);
    }
}

void punchScaleEffect::describe(engine::Describe<punchScaleEffect>& d) {
    d.field("scaleX", &punchScaleEffect::scaleX).field("scaleY", &punchScaleEffect::scaleY);
    d.field("time", &punchScaleEffect::time);
}

void punchScaleEffect::on_start() {
    // With neither amount positive there is no axis to punch, so no tween is started.
    if (scaleX <= 0 && scaleY <= 0) return;
    TweenArgs args{{"easeType", "linear"}, {"loopType", "pingPong"}, {"time", time}};
    if (scaleX > 0) args.set("x", scaleX);
    if (scaleY > 0) args.set("y", scaleY);
    engine::tween::punch_scale(object(), args);
}

// --- Pointers and swings -------------------------------------------------------------------------

void moveIndication::describe(engine::Describe<moveIndication>& d) {
    d.field("x", &moveIndication::x).field("y", &moveIndication::y);
    d.field("rotate", &moveIndication::rotate).field("time", &moveIndication::time);
    d.field("easeType", &moveIndication::easeType).field("loopType", &moveIndication::loopType);
}

void moveIndication::on_start() {
    if (rotate > 0) object().rotate({0, 0, rotate});
    // Read once, at the start, and used as the base of the target: standing at x = 5 with x set to
    // 2, the tween goes to 7.
    const engine::Vec3 at = object().position();
    TweenArgs args{{"time", time}, {"loopType", loopType}, {"easeType", easeType}};
    // x wins when both are positive, and zero or negative amounts start no move.
    if (x > 0)
        engine::tween::move_to(object(), args.set("x", at.x + x));
    else if (y > 0)
        engine::tween::move_to(object(), args.set("y", at.y + y));
}

void DhakanEffect::describe(engine::Describe<DhakanEffect>& d) {
    d.field("rotationAlong", &DhakanEffect::rotationAlong).field("angle", &DhakanEffect::angle);
    d.field("speed", &DhakanEffect::speed).field("time", &DhakanEffect::time);
    d.field("delay", &DhakanEffect::delay).field("targetObject", &DhakanEffect::targetObject);
    d.field("postActionName", &DhakanEffect::postActionName);
}

engine::Routine DhakanEffect::swing() {
    engine::tween::rotate_to(
        object(),
        TweenArgs{{"speed", speed}, {"time", time}, {"easeType", "easeOutBack"}, {"delay", delay}}.set(
            rotationAlong, angle));
    // The tween holds the delay itself, so the routine has to wait for both parts before the swing
    // counts as done.
    co_await engine::wait_seconds(time + delay);
    // Target and name are tested after the wait, so their state at the end of the swing decides
    // whether a message goes out.
    if (targetObject && !postActionName.empty()) engine().send_message(*targetObject, postActionName);
}

void ArrowEffect::on_start() {
    engine::tween::scale_to(
        object(), {{"x", 0.98f}, {"loopType", "pingPong"}, {"speed", 0.1f}, {"easeType", "linear"}});
}

void ButtonEffect::on_start() {
    // The tilt supplies the other end of the ping-pong. From a z of 0 the object starts at +5 and
    // turns 10 degrees to -5, about 0.22 s each way at this speed.
    object().rotate({0, 0, 5});
    engine::tween::rotate_to(object(),
                             {{"z", -5}, {"loopType", "pingPong"}, {"speed", 45}, {"easeType", "linear"}});
}

void BlinkEffect::describe(engine::Describe<BlinkEffect>& d) {
    d.field("timeMin", &BlinkEffect::timeMin).field("timeMax", &BlinkEffect::timeMax);
}

engine::Routine BlinkEffect::blink() {
    auto& random = engine().random();
    // Starts hidden, without a first wait. Each half draws its own duration, so hidden and shown
    // times differ, and a partial alpha set in the scene is lost.
    for (;;) {
        set_white_alpha(require_component<engine::Sprite>(), 0);
        co_await engine::wait_seconds(random.range_float(timeMin, timeMax));
        set_white_alpha(require_component<engine::Sprite>(), 1);
        co_await engine::wait_seconds(random.range_float(timeMin, timeMax));
    }
}

}  // namespace game
