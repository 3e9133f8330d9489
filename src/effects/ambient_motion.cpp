/*
 * Drives decorations that move, spin, shake or blink without input. Most start in on_start and
 * hand the motion to a tween. The shuttling cloud and the falling drop pair each tween with a
 * routine that waits equally long and then begins the next leg, while the wanderers are called
 * back by the tween itself. The blinks are endless routines, and one spinner turns its object at
 * every frame.
 */
#include "effects/ambient_motion.h"

#include "effects/white_alpha.h"
#include "sprite2d/sprite.h"
#include "tween/tween.h"

namespace game {

using engine::tween::TweenArgs;

namespace {

// Sets z to 0 as well, whatever depth the object had before.
void snap(engine::GameObject& object, float x, float y) {
    object.set_position({x, y, 0});
}

// One leg of a random wander: the next one starts from the tween's completion on the same object.
void wander_leg(engine::Component& c, float min_w, float max_w, float min_h, float max_h, float time) {
    auto& random = c.engine().random();
    const float x = random.range_float(min_w, max_w);
    const float y = random.range_float(min_h, max_h);
    // The completion is found by name, so this text must match the op that each wanderer registers
    // in describe(), spelling included. If they differ, the wander ends after one leg.
    engine::tween::move_to(c.object(), {{"x", x},
                                        {"y", y},
                                        {"time", time},
                                        {"onComplete", "changePositon"},
                                        {"onCompleteTarget", c.object()},
                                        {"easeType", "linear"}});
}

}  // namespace

// --- CloudEffect ---------------------------------------------------------------------------------

void CloudEffect::describe(engine::Describe<CloudEffect>& d) {
    d.field("finalx", &CloudEffect::finalx).field("finaly", &CloudEffect::finaly);
    d.field("initialx", &CloudEffect::initialx).field("initialy", &CloudEffect::initialy);
    d.field("time", &CloudEffect::time);
}

void CloudEffect::leg() {
    // The routine does not watch the tween; both simply take `time` seconds. The snap in
    // reposition() puts the object exactly on the end point, even if the two end slightly apart.
    start_routine(reposition());
    engine::tween::move_to(object(), {{"x", finalx}, {"y", finaly}, {"time", time}, {"easeType", "linear"}});
}

engine::Routine CloudEffect::reposition() {
    co_await engine::wait_seconds(time);
    auto& sprite = require_component<engine::Sprite>();
    // Turn at the final point. With initial A and final B, B is saved in newPOsx and newPOsy
    // before final is overwritten with A, then the object snaps to B and heads for A.
    if (!twist) {
        twist = true;
        newPOsx = finalx;
        newPOsy = finaly;
        finalx = initialx;
        finaly = initialy;
        snap(object(), newPOsx, newPOsy);
        sprite.flipX = !sprite.flipX;
    } else {
        // Turn back at A: initial takes A from final, final gets the saved B, and the fields again
        // hold what they held at the start. The public fields therefore change while the cloud
        // runs.
        twist = false;
        initialx = finalx;
        initialy = finaly;
        finalx = newPOsx;
        finaly = newPOsy;
        sprite.flipX = !sprite.flipX;
        snap(object(), initialx, initialy);
    }
    // Starts a fresh routine for the next leg, after which this one ends, so one routine runs per
    // cloud.
    leg();
}

// --- dropFallingEffect ---------------------------------------------------------------------------

void dropFallingEffect::describe(engine::Describe<dropFallingEffect>& d) {
    d.field("finalx", &dropFallingEffect::finalx).field("finaly", &dropFallingEffect::finaly);
    d.field("initialx", &dropFallingEffect::initialx).field("initialy", &dropFallingEffect::initialy);
    d.field("time", &dropFallingEffect::time);
}

void dropFallingEffect::leg() {
    // The first fall begins wherever the object stands; later ones begin at the initial point,
    // because restart() snaps there first.
    engine::tween::move_to(object(), {{"x", finalx}, {"y", finaly}, {"time", time}, {"easeType", "linear"}});
    start_routine(restart());
}

engine::Routine dropFallingEffect::restart() {
    co_await engine::wait_seconds(time);
    snap(object(), initialx, initialy);
    leg();
}

// --- CloudMovement -------------------------------------------------------------------------------

void CloudMovement::describe(engine::Describe<CloudMovement>& d) {
    d.field("time", &CloudMovement::time);
}

void CloudMovement::on_start() {
    engine::tween::move_to(object(),
                           {{"x", 6}, {"easeType", "linear"}, {"time", time}, {"looptype", "loop"}});
}

// --- Random wanders ------------------------------------------------------------------------------

void CloudRandomMove::describe(engine::Describe<CloudRandomMove>& d) {
    d.field("maxHeight", &CloudRandomMove::maxHeight).field("maxWidth", &CloudRandomMove::maxWidth);
    d.field("minHeight", &CloudRandomMove::minHeight).field("minWidth", &CloudRandomMove::minWidth);
    d.field("time", &CloudRandomMove::time);
    d.op("StartAgainMovement", &CloudRandomMove::StartAgainMovement);
    // This is the op the tween calls at the end of each leg; removing it would break the chain.
    d.op("changePositon", &CloudRandomMove::changePositon);
}

float CloudRandomMove::GetRandomNumber(float minimum, float maximum) {
    return engine().random().range_float(minimum, maximum);
}

void CloudRandomMove::leg() {
    // The order is width pair, then height pair. All are floats, so a swapped pair would compile
    // and send the object to the wrong area.
    wander_leg(*this, minWidth, maxWidth, minHeight, maxHeight, time);
}

void RandomMovement::describe(engine::Describe<RandomMovement>& d) {
    d.field("maxHeight", &RandomMovement::maxHeight).field("maxWidth", &RandomMovement::maxWidth);
    d.field("minHeight", &RandomMovement::minHeight).field("minWidth", &RandomMovement::minWidth);
    d.op("StartAgainMovement", &RandomMovement::StartAgainMovement);
    d.op("changePositon", &RandomMovement::changePositon);
}

float RandomMovement::GetRandomNumber(float minimum, float maximum) {
    return engine().random().range_float(minimum, maximum);
}

void RandomMovement::leg() {
    // The duration is fixed, so speed depends on distance: a leg of 2 units runs at 0.4 units a
    // second, one of 10 units at 2.
    wander_leg(*this, minWidth, maxWidth, minHeight, maxHeight, 5);
}

void insectsMovement::describe(engine::Describe<insectsMovement>& d) {
    // The box limits are static and shared, and are not described as fields here.
    d.op("changePositon", &insectsMovement::changePositon);
}

float insectsMovement::GetRandomNumber(float minimum, float maximum) {
    return engine().random().range_float(minimum, maximum);
}

void insectsMovement::changePositon() {
    // on_start calls leg() directly, so the first leg has no turn; after four more legs the insect
    // has its first heading again.
    object().rotate({0, 0, 90});
    leg();
}

void insectsMovement::leg() {
    wander_leg(*this, minWidth, maxWidth, minHeight, maxHeight, 5);
}

// --- footballEffect, rotate, Shaky ----------------------------------------------------------------

void footballEffect::on_start() {
    object().rotate({0, 0, 5});
    // At 750 degrees a second, 15000 degrees take 20 seconds. There is no loop type and no
    // completion, so nothing starts it again.
    engine::tween::rotate_to(object(), {{"z", -15000}, {"speed", 750}, {"easeType", "linear"}});
}

void rotate::on_frame() {
    // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02 s
    // turns the object by 2 degrees.
    object().rotate({100 * time().delta_time(), 0, 0});
}

void Shaky::describe(engine::Describe<Shaky>& d) {
    d.field("shakyX", &Shaky::shakyX).field("shakyY", &Shaky::shakyY).field("time", &Shaky::time);
}

void Shaky::on_start() {
    // With no positive amplitude no tween is created at all. A negative value counts as switched
    // off.
    if (shakyX <= 0 && shakyY <= 0) return;
    TweenArgs args{{"loopType", "loop"}, {"time", time}};
    // Only active axes are passed on: shakyX 0.2 with shakyY 0 gives the tween an x entry and no y
    // entry.
    if (shakyX > 0) args.set("x", shakyX);
    if (shakyY > 0) args.set("y", shakyY);
    engine::tween::shake_position(object(), args);
}

// --- Blinks --------------------------------------------------------------------------------------

void EYEBLINK::describe(engine::Describe<EYEBLINK>& d) {
    d.field("timeMax", &EYEBLINK::timeMax).field("timeMin", &EYEBLINK::timeMin);
}

engine::Routine EYEBLINK::blink() {
    auto& random = engine().random();
    // The waits hand control back to the engine; without them this loop would never return.
    // Sprites are hidden through alpha.
    for (;;) {
        set_white_alpha(require_component<engine::Sprite>(), 0);
        co_await engine::wait_seconds(random.range_float(timeMin, timeMax));
        set_white_alpha(require_component<engine::Sprite>(), 1);
        // A new draw from a quarter of the range, independent of the hidden time. With the
        // defaults the sprite is hidden for 1 to 3 s and shown for 0.25 to 0.75 s.
        co_await engine::wait_seconds(random.range_float(timeMin * 0.25f, timeMax * 0.25f));
    }
}

void EYEBLINK1::describe(engine::Describe<EYEBLINK1>& d) {
    d.field("time", &EYEBLINK1::time);
}

engine::Routine EYEBLINK1::blink() {
    // Both halves use the same field, read again at each wait, so a changed `time` takes effect
    // from the next half. The default of 1 gives a cycle of 2 s.
    for (;;) {
        set_white_alpha(require_component<engine::Sprite>(), 0);
        co_await engine::wait_seconds(time);
        set_white_alpha(require_component<engine::Sprite>(), 1);
        co_await engine::wait_seconds(time);
    }
}

}  // namespace game
