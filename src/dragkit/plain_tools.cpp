/*
 * Runs three general drag tools that differ in what happens at release. The first returns to its
 * start, while the other two stay where they are dropped. The second also restarts its idle motion
 * and runs a chain of timed animation routines that outlast the handler. The third adds physics
 * and tween handling for one specially named object, and a delayed routine that switches on an
 * indicator. Start positions and orders are stored at the press, so a release relies on an earlier
 * press.
 */
#include "dragkit/plain_tools.h"

#include "animation/particle_system.h"
#include "audio/audio_source.h"
#include "effects/ambient_motion.h"
#include "effects/ui_transitions.h"
#include "physics/physics_2d.h"
#include "sprite2d/sprite.h"
#include "sprite2d/sprite_animator.h"
#include "tween/tween.h"

namespace game {

namespace {

engine::GameObject& required_child(engine::GameObject& parent, int index) {
    if (engine::GameObject* c = parent.child(index)) return *c;
    throw engine::MissingReference(nullptr,
                                   "child " + std::to_string(index) + " of \"" + parent.name() + "\"");
}

// Turns a null search result into an error naming the object, so callers can use the reference
// without a test.
engine::SpriteAnimator& required_animator(engine::GameObject& object) {
    if (engine::SpriteAnimator* a = engine::first_sprite_animator(object)) return *a;
    throw engine::MissingReference(nullptr, "a SpriteAnimator on \"" + object.name() + "\" or below it");
}

}  // namespace

// --- Drag ----------------------------------------------------------------------------------------

void Drag::on_pointer_down() {
    // The sound and the stars are looked up before grab, so a missing one ends the press with the
    // cursor still shown.
    on_named<engine::AudioSource>("button_click").play();
    engine::GameObject& stars = find_named("Stars");
    stars.set_position(object().position());
    stars.require_component<engine::ParticleSystem>().play();
    grab();
    setPosOnUP = position_2d();
    set_sort_order(20);
    ActionDownEvent.raise();
}

void Drag::on_pointer_drag() {
    follow();
    ActionMoveEvent.raise();
}

void Drag::on_pointer_up() {
    place(object(), setPosOnUP);
    set_sort_order(10);
    release_cursor();
    ActionUpEvent.raise();
}

// --- Drag2 ---------------------------------------------------------------------------------------

void Drag2::on_pointer_down() {
    engine::GameObject& first = required_child(object(), 0);
    // Child 0 of the first child is left alone. All of 1 to 3 have to exist, so fewer than four
    // children end the press here.
    for (int i = 1; i <= 3; ++i) required_child(first, i).set_active(false);
    engine::GameObject& sparkle = find_named("ShapePar");
    // As a child of the shape, the sparkle travels with it during the drag; its position is set
    // after the parenting to centre it on the shape.
    sparkle.set_parent(&object());
    sparkle.set_position(object().position());
    sparkle.require_component<engine::ParticleSystem>().play();
    // follow is given the tool's own z as well, so the depth cancels out and z is kept.
    grab(object().position().z);
    setPosOnUP2 = position_2d();
    z = sort_order();
    // A tween left running would go on moving the shape against the pointer.
    stop_running_tweens();
    ActionDownEvent.raise();
}

void Drag2::on_pointer_drag() {
    follow(object().position().z);
    ActionMoveEvent.raise();
}

void Drag2::on_pointer_up() {
    on_named<engine::ParticleSystem>("ShapePar").stop();
    set_sort_order(z);
    require_component<RandomMovement>().StartAgainMovement();
    require_component<RotatoryLoop>().StartAgainRotation();
    release_cursor();
    ActionUpEvent.raise();
    start_routine(ShapeAniEffect(&object()));
}

// Hops the shape up by 0.5 and back, 0.3 seconds each way. The start is read once, so the way down
// ends exactly there. The animation stops at 0.6 seconds, "ShapeHand" starts at 1.6 and
// StopHandAni acts at about 6.6.
engine::Routine Drag2::ShapeAniEffect(engine::Ref<engine::GameObject> obj) {
    engine::SpriteAnimator& hand = required_animator(*obj);
    engine::Ref<engine::SpriteAnimator> animator = &hand;
    hand.play("ShapeHand2");
    const engine::Vec3 at = obj->position();
    engine::tween::move_to(*obj, {{"y", at.y + 0.5f}, {"time", 0.3f}, {"easeType", "linear"}});
    co_await engine::wait_seconds(0.3);
    engine::tween::move_to(*obj, {{"y", at.y}, {"time", 0.3f}, {"easeType", "linear"}});
    co_await engine::wait_seconds(0.3);
    animator->stop();
    animator->reset_to_first_frame();
    co_await engine::wait_seconds(1);
    animator->play("ShapeHand");
    if (obj->compare_tag("Cin")) {
        // Tweens are stopped before the tilt is set, so that an old one can't overwrite the angle;
        // rotation and movement start after it.
        engine::tween::stop(*obj);
        obj->set_euler_angles({0, 0, -10});
        obj->require_component<RotatoryLoop>().StartAgainRotation();
        obj->require_component<RandomMovement>().StartAgainMovement();
    }
    start_routine(StopHandAni(obj));
}

engine::Routine Drag2::StopHandAni(engine::Ref<engine::GameObject> obj) {
    co_await engine::wait_seconds(5);
    auto& animator = required_child(*obj, 1).require_component<engine::SpriteAnimator>();
    animator.stop();
    animator.reset_to_first_frame();
}

// --- Drag2d --------------------------------------------------------------------------------------

void Drag2d::describe(engine::Describe<Drag2d>& d) {
    d.field("dummLensPos", &Drag2d::dummLensPos);
    d.op("onAct", &Drag2d::onAct);
}

void Drag2d::on_pointer_down() {
    grab();
    setPosOnUP = position_2d();
    z = sort_order();
    if (object().name() == kPipe) {
        stop_running_tweens();
        // Physics can't turn the pipe while it is held. Its angle is read after the tweens stop,
        // so the value on release is the one it had when grabbed.
        require_component<engine::Body2D>().freezeRotation = true;
        lastAngle = object().euler_angles().z;
    }
    ActionDownEvent.raise();
}

void Drag2d::on_pointer_drag() {
    follow();
    ActionMoveEvent.raise();
}

void Drag2d::on_pointer_up() {
    counter = 0;
    if (object().name() == kPipe) {
        require_component<engine::Body2D>().freezeRotation = false;
        // Rotation is unfrozen first, then the pipe turns back to the angle stored at the press,
        // paced by a speed and not a fixed time.
        engine::tween::rotate_to(object(), {{"z", lastAngle}, {"speed", 60}, {"easeType", "linear"}});
    }
    once = false;
    release_cursor();
    ActionUpEvent.raise();
}

// Tests the tag after the wait, so a change made during the 1.5 seconds counts. Replacing "1" with
// "100" makes a second run end early unless the tag is set back.
engine::Routine Drag2d::act() {
    co_await engine::wait_seconds(1.5);
    engine::GameObject& hint = find_named("indC2");
    if (!hint.compare_tag("1")) co_return;
    log().info("ayaayayaay");
    hint.set_tag("100");
    hint.require_component<moveIndication>().set_enabled(true);
}

}  // namespace game
