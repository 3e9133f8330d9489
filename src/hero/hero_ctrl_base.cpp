// HeroCtrl: start-up, the physics tick, root motion, turning, the ground state and the evades.
#include <string>

#include "camera/renderer.h"
#include "core/engine.h"
#include "hero/hero_ctrl.h"
#include "input/input.h"
#include "missions/GAMEStates.h"
#include "physics/physics_world.h"

namespace game {

using engine::KeyCode;
using engine::Vec3;

// Each string is the published name of a member and is separate from the C++ identifier: renaming
// a member leaves the published name alone, while editing a string changes what other data must
// use to reach that field.
void HeroCtrl::describe(engine::Describe<HeroCtrl>& d) {
    d.field("states", &HeroCtrl::states)
        .field("girlout", &HeroCtrl::girlout)
        .field("girlin", &HeroCtrl::girlin)
        .field("landing", &HeroCtrl::landing)
        .field("Pickups", &HeroCtrl::Pickups)
        .field("fly", &HeroCtrl::fly)
        .field("SpiderShot", &HeroCtrl::SpiderShot)
        .field("anim", &HeroCtrl::anim)
        .field("pickupbtn", &HeroCtrl::pickupbtn)
        .field("flybtn", &HeroCtrl::flybtn)
        .field("amblunce", &HeroCtrl::amblunce)
        .field("Particale", &HeroCtrl::Particale)
        .field("injured_girl", &HeroCtrl::injured_girl)
        .field("cameraGirl", &HeroCtrl::cameraGirl)
        .field("Level", &HeroCtrl::Level);
    // Two of these are touched at start-up: on_start replaces liftVector, and it copies
    // climbCheckDistance into cacheDist before CheckClimb begins to overwrite it.
    d.field("groundLayers", &HeroCtrl::groundLayers)
        .field("wallRunLayers", &HeroCtrl::wallRunLayers)
        .field("canRotate", &HeroCtrl::canRotate)
        .field("rotSpeed", &HeroCtrl::rotSpeed)
        .field("baseDrag", &HeroCtrl::baseDrag)
        .field("animSpeed", &HeroCtrl::animSpeed)
        .field("moveSpeed", &HeroCtrl::moveSpeed)
        .field("canJump", &HeroCtrl::canJump)
        .field("jumpHeight", &HeroCtrl::jumpHeight)
        .field("groundedDistance", &HeroCtrl::groundedDistance)
        .field("setFloatDampTime", &HeroCtrl::setFloatDampTime)
        .field("canEvade", &HeroCtrl::canEvade)
        .field("doubleTapSpeed", &HeroCtrl::doubleTapSpeed)
        .field("canWallRun", &HeroCtrl::canWallRun)
        .field("baseState", &HeroCtrl::baseState)
        .field("weaponState", &HeroCtrl::weaponState)
        .field("weapons", &HeroCtrl::weapons)
        .field("coolDownSec_WallRun", &HeroCtrl::coolDownSec_WallRun)
        .field("coolDownSec_DrawHolster", &HeroCtrl::coolDownSec_DrawHolster)
        .field("coolDownSec_NextWeapon", &HeroCtrl::coolDownSec_NextWeapon)
        .field("coolDownSec_Evade", &HeroCtrl::coolDownSec_Evade)
        .field("animCtrl", &HeroCtrl::animCtrl)
        .field("canClimb", &HeroCtrl::canClimb)
        .field("climbLayers", &HeroCtrl::climbLayers)
        .field("climbSpeed", &HeroCtrl::climbSpeed)
        .field("climbCheckRadius", &HeroCtrl::climbCheckRadius)
        .field("climbCheckDistance", &HeroCtrl::climbCheckDistance)
        .field("climbOffsetToWall", &HeroCtrl::climbOffsetToWall)
        .field("heightOffsetToEdge", &HeroCtrl::heightOffsetToEdge)
        .field("smoothDistanceSpeed", &HeroCtrl::smoothDistanceSpeed)
        .field("climbState", &HeroCtrl::climbState)
        .field("canSwim", &HeroCtrl::canSwim)
        .field("swimSpeed", &HeroCtrl::swimSpeed)
        .field("diveRotSpeed", &HeroCtrl::diveRotSpeed)
        .field("waterDrag", &HeroCtrl::waterDrag)
        .field("offsetToSurf", &HeroCtrl::offsetToSurf)
        .field("liftVector", &HeroCtrl::liftVector)
        .field("flySpeed", &HeroCtrl::flySpeed)
        .field("flyDrag", &HeroCtrl::flyDrag)
        .field("canRagdoll", &HeroCtrl::canRagdoll)
        .field("startRagTime", &HeroCtrl::startRagTime)
        .field("endRagForce", &HeroCtrl::endRagForce)
        .field("startRagdoll", &HeroCtrl::startRagdoll)
        .field("endRagdoll", &HeroCtrl::endRagdoll)
        .field("useIdleFeetPlacement", &HeroCtrl::useIdleFeetPlacement);
    // Run-time state: shown in the dump and the inspector; start-up overwrites what scene data sets.
    d.field("h", &HeroCtrl::h)
        .field("v", &HeroCtrl::v)
        .field("mX", &HeroCtrl::mX)
        .field("grounded", &HeroCtrl::grounded)
        .field("isDoubleTap", &HeroCtrl::isDoubleTap)
        .field("canNextWeapon", &HeroCtrl::canNextWeapon)
        .field("canDrawHolster", &HeroCtrl::canDrawHolster)
        .field("jumpOffNext", &HeroCtrl::jumpOffNext)
        .field("distY", &HeroCtrl::distY)
        .field("groundTime", &HeroCtrl::groundTime)
        .field("flyCounter", &HeroCtrl::flyCounter);
    d.op("FlyBtn", &HeroCtrl::FlyBtn);
    describe_mission_hooks(d);
}

// --- Start-up --------------------------------------------------------------------------------------

void HeroCtrl::on_start() {
    // Set first, because collect_bones walks down from hero and compares objects with it.
    hero = &object();
    // Any of the three may be missing, so each block below tests its own pointer. They must be
    // fetched before collect_bones, which uses rb and col to leave the hero's own body and capsule
    // out of the ragdoll set-up.
    a = get_component<engine::Animator>();
    col = get_component<engine::CapsuleCollider>();
    rb = get_component<engine::Body>();
    log().info(hero->name());

    if (a) {
        a->speed = animSpeed;
        // Layer 1 can be weighted only if the controller has a second layer.
        if (a->layer_count() > 1) a->set_layer_weight(1, 1);
    }
    if (col) {
        // A centre at 1 with height 2 spans 0 to 2 above the origin, so the origin lies at the
        // feet. probe_ground starts its ray from this same centre height.
        col->center = Vec3(0, 1, 0);
        col->height = 2;
    }
    if (rb) {
        rb->mass = 3;
        // Contacts must not tip the hero over. Turning is done in code instead, by turn,
        // on_root_motion and the climbing methods.
        rb->freezeRotation = engine::AxisFlags{true, true, true};
    }
    // The pair is switched off for the whole physics world, not just for this hero. Layer 9 is
    // also the layer that base_grounded tests for "Balancing".
    physics().ignore_layer_collision(8, 9, true);
    // Keeps the configured reach, since CheckClimb shortens climbCheckDistance in the air and
    // needs this copy to restore it.
    cacheDist = climbCheckDistance;
    cam = engine().find_with_tag("MainCamera");
    collect_bones();
    liftVector = Vec3(0, 2, 0);
    start_routine(NextWeapon());
}

// Walks the hierarchy depth first, parent before children, and rebuilds both lists from empty, so
// a second call leaves no duplicates. A hero with a child "root" that has a child "arm" gives
// bones in the order hero, root, arm.
void HeroCtrl::collect_bones() {
    bones.clear();
    limbRest_.clear();
    // Limbs carry their own bodies and colliders for the ragdoll: until it starts they ride the
    // animation, so they must neither fall nor push the hero's own capsule.
    auto visit = [&](auto& self, engine::GameObject& o) -> void {
        bones.emplace_back(&o);
        // If several objects bear this name, the last one visited is kept.
        if (o.name() == "root") rootB = &o;
        // The hero's own body is passed over: it has to stay dynamic so that gravity and velocity
        // act on it.
        for (auto* b : o.get_components<engine::Body>())
            if (b != rb.get()) b->isKinematic = true;
        // Only limbs with a body of their own are recorded. The pose is local to the parent, so it
        // stays valid wherever the hero has moved since, and a limb without a collider is stored
        // as not enabled.
        if (&o != hero && o.get_component<engine::Body>()) {
            auto* c = o.get_component<engine::Collider>();
            limbRest_.push_back({&o, o.local_position(), o.local_rotation(), c && c->enabled()});
        }
        // The cast brings both sides to the same base pointer type for the comparison. The capsule
        // stays solid while every other collider in the hierarchy becomes a trigger.
        for (auto* c : o.get_components<engine::Collider>())
            if (c != static_cast<engine::Collider*>(col.get())) c->isTrigger = true;
        // The lambda receives itself as an argument because a lambda held in an auto variable
        // cannot name itself in its own body.
        for (engine::GameObject* child : o.children()) self(self, *child);
    };
    visit(visit, *hero);
}

// --- The physics tick ------------------------------------------------------------------------------

void HeroCtrl::on_physics_step() {
    // The order matters: the state methods read the input flags, grounded and groundHit of this
    // same tick. Input comes before the animator test, so the flags stay current even without an
    // animator.
    sample_input();
    if (!a) return;
    probe_ground();
    feed_animator();
    // One state runs per tick. When a handler changes baseState, as base_action_keys does for
    // climbing, the new state first runs on the next tick.
    switch (baseState) {
        case BaseState::Base:
            _Base();
            break;
        case BaseState::Climb:
            _Climb();
            break;
        case BaseState::Swim:
            _Swim();
            break;
        case BaseState::Fly:
            _Fly();
            break;
        case BaseState::Combat:
            _Combat();
            break;
        case BaseState::PhysX:
            _PhysX();
            break;
    }
}

// Stores the input once per tick so that all later steps see the same values. Most flags are true
// only for the press itself; doLShift, doAtk1 and doAtk2 stay true while held.
void HeroCtrl::sample_input() {
    const auto& in = engine().service<engine::Input>();
    doLShift = in.key(KeyCode::LeftShift);
    // Holding left Shift zeroes the mouse axis, which stops turn and also lets the animator's
    // "MouseX" fade to 0. It depends on doLShift, so that is read first.
    mX = doLShift ? 0.0f : in.axis("Mouse X");
    h = in.axis("Horizontal");
    v = in.axis("Vertical");
    doJumpDown = in.button_down("Jump");
    // The press starts a blow in attack, while the held value decides in reset_one_shots whether
    // the combo goes on.
    doAtk1Down = in.pointer_button_down(0);
    doAtk1 = in.pointer_button(0);
    doAtk2Down = in.pointer_button_down(1);
    doAtk2 = in.pointer_button(1);
    // These four presses feed the double-tap evades. Ordinary movement uses the axes h and v.
    doFwd = in.key_down(KeyCode::W);
    doBack = in.key_down(KeyCode::S);
    doLeft = in.key_down(KeyCode::A);
    doRight = in.key_down(KeyCode::D);
    doNextWeapon = in.key_down(KeyCode::Q);
    doCombat = in.key_down(KeyCode::C);
    doFly = in.key_down(KeyCode::Z);
    doClimb = in.key_down(KeyCode::E);
    doWalk = in.key_down(KeyCode::X);
    // The same key as doLShift, but only its press: one push toggles the sprint, and holding it on
    // suspends mouse turning.
    doSprint = in.key_down(KeyCode::LeftShift);
    doSneak = in.key_down(KeyCode::V);
    doDance1 = in.key_down(KeyCode::H);
    doDance2 = in.key_down(KeyCode::J);
    doDance3 = in.key_down(KeyCode::K);
    doPullLever = in.key_down(KeyCode::L);
    doPushButton = in.key_down(KeyCode::P);
    doThrow = in.key_down(KeyCode::G);
}

// Casts from the capsule's centre height, not from the feet, so groundedDistance must be larger
// than that height to reach below them. With a centre at 1, a value of 1.2 finds ground down to
// 0.2 under the origin.
void HeroCtrl::probe_ground() {
    const Vec3 up = hero->up();
    const float lift = col ? col->center->y : 1.0f;
    // Triggers (water, checkpoints, the limbs' ragdoll colliders) are not ground to stand on.
    grounded = physics().ray_cast(hero->position() + up * lift, -up, groundHit, groundedDistance,
                                  groundLayers, engine::TriggerQuery::Ignore);
}

void HeroCtrl::feed_animator() {
    const float dt = time().delta_time();
    animator().set_float("AxisY", v, setFloatDampTime, dt);
    // The mouse is damped four times as long as the movement axes: with setFloatDampTime 0.1 it
    // settles over 0.4 instead of 0.1.
    animator().set_float("MouseX", mX, setFloatDampTime * 4, dt);
    animator().set_float("AxisX", h, setFloatDampTime, dt);
    animator().set_bool("Grounded", grounded);
}

void HeroCtrl::on_root_motion() {
    // Root motion drives only these two states. Climbing, for one, places the hero itself, and the
    // clip's movement would be added on top.
    if (!a || (baseState != BaseState::Base && baseState != BaseState::Combat)) return;
    // Through the physics step: the body stops at walls instead of being put inside them.
    body().move_by(a->delta_position() * moveSpeed);
    // Normalizing each time keeps rounding errors from piling up over many small rotations.
    hero->set_rotation((hero->rotation() * a->delta_rotation()).normalized());
}

// With rotSpeed 200 and mX 1 the rate is 100 per second, so a tick of 0.02 s turns the hero by 2
// about the vertical axis.
void HeroCtrl::turn() {
    hero->rotate(Vec3(0, time().delta_time() * mX * rotSpeed * 0.5f, 0));
}

// --- _Base -----------------------------------------------------------------------------------------

void HeroCtrl::_Base() {
    // False ends the tick here: no evade, movement or parameter reset takes place.
    if (!base_action_keys()) return;
    // DoubleTap holds isDoubleTap while it waits, so a second one is not started beside it.
    if (canEvade && !isDoubleTap) start_double_tap();
    ragdoll_trigger();
    // Read once for the whole tick; the jump, attack, gait and reset helpers below all judge by
    // this copy.
    st = animator().current_state_info(0);
    if (grounded)
        base_grounded();
    else
        base_airborne();
    // During a blend the requests are left standing. They are cleared only once the animator has
    // settled in a state.
    if (animator().is_in_transition(0)) return;
    reset_one_shots();
}

// Handles at most one action per tick, in the order of the chain. A key whose cool-down flag is
// off falls through: Q and H together start the dance if canNextWeapon is false.
bool HeroCtrl::base_action_keys() {
    engine::Animator& an = animator();
    if (doNextWeapon && canNextWeapon) {
        start_routine(NextWeapon());
    } else if (doCombat && canDrawHolster) {
        if (weaponState == WeaponState::None || weaponState == WeaponState::Unarmed) return false;
        draw_weapon();
    } else if (doDance1 || doDance2 || doDance3) {
        an.set_bool("Dance", true);
        // Picks the dance: H gives 1, J gives 2 and K gives 3, with the earlier key winning if
        // several are pressed.
        an.set_integer("RandomM", doDance1 ? 1 : doDance2 ? 2 : 3);
    } else if (doPullLever) {
        an.set_bool("Pull", true);
    } else if (doPushButton) {
        an.set_bool("Push", true);
    } else if (doThrow) {
        an.set_bool("Throw", true);
    } else if (doClimb) {
        if (!canClimb) return false;
        // CheckClimb reports through climbState. The controller and baseState change only if it
        // found a hold and a climbing controller is set.
        CheckClimb();
        if (climbState != ClimbState::None && !animCtrl.climb.empty()) {
            assign_controller(animCtrl.climb);
            start_routine(JustHolster());
            baseState = BaseState::Climb;
        }
    }
    return true;
}

void HeroCtrl::base_grounded() {
    engine::Animator& an = animator();
    if (doJumpDown && canJump && !st.is_tag("Jump") && !st.is_tag("Land")) {
        an.set_bool("Jump", true);
        // Despite its name, jumpHeight is used as the take-off speed. A ledge jump gets no push
        // from here.
        if (!st.is_tag("LedgeJump")) body().velocity = hero->up() * jumpHeight;
    }
    // Ground movement is the animation's root motion: only gravity's part of the velocity stays.
    if (!body().isKinematic) body().velocity = Vec3(0, body().velocity->y, 0);
    if (canRotate && !doLShift) turn();
    unarmed_attacks();
    gait_toggles(false);
    // groundHit belongs to this tick's probe, which is why this is asked only on the ground.
    an.set_bool("Balancing", groundHit.object && groundHit.object->layer() == 9);
    landing_timer();
}

void HeroCtrl::base_airborne() {
    airborne_landing_timer();
    if (canRotate) turn();
    WallRun();
    // Set by _Climb when the hero jumps off a wall with up or down held, and used up here so the
    // jump animation is requested once.
    if (jumpOffNext) {
        animator().set_bool("Jump", true);
        jumpOffNext = false;
    }
}

void HeroCtrl::unarmed_attacks() {
    if (weaponState == WeaponState::None) return;
    // A first blow already playing cannot be requested again; the combo continues by holding the
    // button instead.
    attack(!st.is_name("PunchCombo.Punch1"), !st.is_name("KickCombo.Kick1"));
}

// If both buttons go down together the first attack wins, unless it is not allowed. Without an
// attack the gait flags stay untouched.
void HeroCtrl::attack(bool first_allowed, bool second_allowed) {
    engine::Animator& an = animator();
    if (doAtk1Down && first_allowed)
        an.set_bool("Attack1", true);
    else if (doAtk2Down && second_allowed)
        an.set_bool("Attack2", true);
    else
        return;
    // An attack stops the gait: the blow is played from the stance.
    an.set_bool("Walking", false);
    an.set_bool("Sprinting", false);
    an.set_bool("Sneaking", false);
}

void HeroCtrl::gait_toggles(bool by_tag) {
    engine::Animator& an = animator();
    // Turning one gait on turns the other two off; pressing it again in its own tree turns it off.
    // On the ground the tree is known by its state's name, in combat by its tag (any weapon's tree).
    auto toggle = [&](const char* gait, const char* tag, const char* state, const char* other1,
                      const char* other2) {
        // Judges by the state being played, not by the flag. Pressing X in "WalkTree.TreeW" clears
        // "Walking"; pressing it from any other state sets "Walking" and clears the other two.
        if (by_tag ? st.is_tag(tag) : st.is_name(state)) {
            an.set_bool(gait, false);
        } else {
            an.set_bool(gait, true);
            an.set_bool(other1, false);
            an.set_bool(other2, false);
        }
    };
    if (doWalk)
        toggle("Walking", "WalkTree", "WalkTree.TreeW", "Sneaking", "Sprinting");
    else if (doSprint)
        toggle("Sprinting", "SprintTree", "SprintTree.TreeS", "Walking", "Sneaking");
    else if (doSneak)
        toggle("Sneaking", "SneakTree", "SneakTree.TreeSn", "Walking", "Sprinting");
}

// Restores "CanLand" after 0.4 s on the ground, counting on from the time spent in the air. After
// a fall of 0.1 s it takes about 0.3 s more; after one of 0.5 s "CanLand" is already true and the
// count just returns to 0.
void HeroCtrl::landing_timer() {
    engine::Animator& an = animator();
    if (an.get_bool("CanLand")) {
        groundTime = 0;
        return;
    }
    groundTime += time().delta_time();
    if (groundTime >= 0.4f) an.set_bool("CanLand", true);
}

// Withholds "CanLand" for the first 0.2 s in the air, so a small step down does not count as a
// landing. Past 0.3 s the count stops, with the flag left true.
void HeroCtrl::airborne_landing_timer() {
    if (groundTime > 0.3f) return;
    groundTime += time().delta_time();
    animator().set_bool("CanLand", groundTime >= 0.2f);
}

// The flags cleared here are requests. Each is dropped once the state it asked for is playing, or
// it would trigger the same move again.
void HeroCtrl::reset_one_shots() {
    engine::Animator& an = animator();
    if (st.is_tag("Jump") || st.is_tag("LedgeJump")) {
        an.set_bool("Jump", false);
    } else if (st.is_tag("Dance")) {
        an.set_bool("Dance", false);
    } else if (st.is_tag("Action")) {
        an.set_bool("Pull", false);
        an.set_bool("Push", false);
        an.set_bool("Throw", false);
    } else if (st.is_tag("StandUp")) {
        an.set_integer("RandomM", 3);
        an.set_bool("StandUp", false);
    }
    // Holding the button past 70 % of the first blow lets the combo go on into the second.
    if ((st.is_name("PunchCombo.Punch1") && st.normalized_time > 0.7f && !doAtk1) ||
        st.is_name("PunchCombo.Punch2"))
        an.set_bool("Attack1", false);
    if ((st.is_name("KickCombo.Kick1") && st.normalized_time > 0.7f && !doAtk2) ||
        st.is_name("KickCombo.Kick2"))
        an.set_bool("Attack2", false);
    reset_evades_and_wall_runs();
}

void HeroCtrl::reset_evades_and_wall_runs() {
    engine::Animator& an = animator();
    if (st.is_tag("Evade")) {
        an.set_bool("Evade_F", false);
        an.set_bool("Evade_B", false);
        an.set_bool("Evade_L", false);
        an.set_bool("Evade_R", false);
    }
    // The wall-run flags must last for the whole run, so they are cleared only when the hero is
    // back on the ground.
    if (st.is_tag("WallRun") && grounded) {
        an.set_bool("WallRunL", false);
        an.set_bool("WallRunR", false);
        an.set_bool("WallRunUp", false);
    }
}

engine::PhysicsWorld& HeroCtrl::physics() {
    return engine().service<engine::PhysicsWorld>();
}

void HeroCtrl::assign_controller(const engine::AssetPath& controller) {
    animator().set_controller(controller);
}

// --- Double-tap evades -----------------------------------------------------------------------------

void HeroCtrl::start_double_tap() {
    start_routine(DoubleTap(doubleTapSpeed, coolDownSec_Evade));
}

// Follows one direction at a time, forward before back, left and right. Awaiting the chosen
// routine keeps isDoubleTap set through its window and cool-down; with no direction pressed the
// flag is cleared straight away.
engine::Routine HeroCtrl::DoubleTap(float tapSpeed, float coolDown) {
    isDoubleTap = true;
    if (doFwd && !is2Fwd)
        co_await DoubleForward(tapSpeed, coolDown);
    else if (doBack && !is2Back)
        co_await DoubleBack(tapSpeed, coolDown);
    else if (doLeft && !is2Left)
        co_await DoubleLeft(tapSpeed, coolDown);
    else if (doRight && !is2Right)
        co_await DoubleRight(tapSpeed, coolDown);
    isDoubleTap = false;
}

engine::Routine HeroCtrl::DoubleForward(float dTapSpeed, float coolDown) {
    return double_direction(&HeroCtrl::is2Fwd, &HeroCtrl::doFwd, "Evade_F", dTapSpeed, coolDown);
}
engine::Routine HeroCtrl::DoubleBack(float dTapSpeed, float coolDown) {
    return double_direction(&HeroCtrl::is2Back, &HeroCtrl::doBack, "Evade_B", dTapSpeed, coolDown);
}
engine::Routine HeroCtrl::DoubleLeft(float dTapSpeed, float coolDown) {
    return double_direction(&HeroCtrl::is2Left, &HeroCtrl::doLeft, "Evade_L", dTapSpeed, coolDown);
}
engine::Routine HeroCtrl::DoubleRight(float dTapSpeed, float coolDown) {
    return double_direction(&HeroCtrl::is2Right, &HeroCtrl::doRight, "Evade_R", dTapSpeed, coolDown);
}

// Shared by the four directions; the member pointers select whose guard and press flag to use. The
// coroutine keeps only the pointer to parameter, so the text must outlive it, as the callers'
// string literals do.
engine::Routine HeroCtrl::double_direction(bool HeroCtrl::*guard, bool HeroCtrl::*pressed,
                                           const char* parameter, float dTapSpeed, float coolDown) {
    this->*guard = true;
    float t = 0;
    // The first press is still down for a moment: only a fresh press after this counts.
    co_await engine::wait_seconds(0.1);
    for (;;) {
        // The window has closed without a second press. The guard is released on both ways out, or
        // this direction would stay blocked.
        if (t >= dTapSpeed) {
            this->*guard = false;
            co_return;
        }
        // Counts one frame's time per round: with dTapSpeed 0.3 and 0.02 s steps the window lasts
        // about 15 rounds, after the 0.1 s pause.
        t += time().delta_time();
        co_await engine::wait_seconds(0.01);
        if (this->*pressed) {
            animator().set_bool(parameter, true);
            // The guard is held during the cool-down, which spaces the evades out. The parameter
            // itself is cleared by reset_evades_and_wall_runs.
            co_await engine::wait_seconds(coolDown);
            this->*guard = false;
            co_return;
        }
    }
}

}  // namespace game
