// HeroCtrl: swimming, the ragdoll, foot placement and the IK dispatch. In water the hero floats at a fixed
// depth and swims along the camera's view; a long fall hands the limbs to physics until the body rests, and
// the hero then stands up facing a side of its root bone; on the ground both feet are put on the
// floor under them.
#include <cmath>

#include "core/engine.h"
#include "hero/hero_ctrl.h"
#include "physics/physics_world.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kSinkSpeed = 5;       // m/s straight down on entering water
constexpr float kLaunchFactor = 2;    // extra ragdoll speed per unit of axis input
constexpr float kLaunchDrop = 3;      // m/s taken off the limbs' upward speed
constexpr float kLieAngle = 40;       // degrees: below, the root bone lies along the up axis
constexpr float kFootSpacing = 4.5f;  // the feet are the hero's right axis / this apart from the middle
constexpr float kFootLift = 0.09f;    // ankle height above the ground hit
constexpr float kFeetLevel = 0.05f;   // m: feet closer in height than this need no placement

}  // namespace

// --- Swimming --------------------------------------------------------------------------------------

void HeroCtrl::water_entry(engine::Collider& water) {
    if (!canSwim || baseState == BaseState::PhysX) return;
    distY = water.bounds().max.y;
    body().useGravity = false;
    body().velocity = Vec3::down() * kSinkSpeed;
    if (animCtrl.swim.empty()) return;  // weightless, but in the state it was in
    assign_controller(animCtrl.swim);
    start_routine(JustHolster());
    baseState = BaseState::Swim;
}

void HeroCtrl::water_exit() {
    if (!canSwim || baseState == BaseState::PhysX) return;
    distY = 0;
    body().useGravity = true;
    if (animCtrl.baseC.empty()) return;
    body().drag = baseDrag;
    assign_controller(animCtrl.baseC);
    baseState = BaseState::Base;
}

void HeroCtrl::Floating(float distToSurf, Vec3 liftVec) {
    const Vec3 target = distToSurf > offsetToSurf ? liftVec : -liftVec;
    body().velocity = Vec3::lerp(body().velocity, target, 2 * time().delta_time());
}

void HeroCtrl::_Swim() {
    const float distToSurf = distY - hero->position().y;
    Floating(distToSurf, liftVector);
    animator().set_float("WaterLevel", distToSurf);
    body().drag = waterDrag;
    if (mX != 0) hero->rotate(Vec3(0, mX * time().fixed_delta_time() * diveRotSpeed * 55, 0));
    if (h == 0 && v == 0) return;  // bob toward the floating depth
    if (distToSurf >= offsetToSurf)
        body().velocity = (hero->right() * h + cam->forward() * v).normalized() * swimSpeed;
    else if (grounded)
        body().velocity = (hero->right() * h + hero->forward() * v).normalized() * swimSpeed;
    else  // at the surface: swim on while easing down to the floating depth
        float_and_swim(distToSurf, hero->right() * h + hero->forward() * v);
}

// As Floating with the buoyancy, but the swimming part keeps its direction whichever way the hero
// is eased: flipped with the lift it would carry him backwards against the stick.
void HeroCtrl::float_and_swim(float distToSurf, Vec3 swim) {
    const Vec3 target = swim + (distToSurf > offsetToSurf ? liftVector : -liftVector);
    body().velocity = Vec3::lerp(body().velocity, target, 2 * time().delta_time());
}

// --- The ragdoll -----------------------------------------------------------------------------------

void HeroCtrl::ragdoll_trigger() {
    if (!canRagdoll) return;
    engine::Animator& an = animator();
    if (st.is_tag("Fall") && an.enabled()) {
        if (st.normalized_time > startRagTime && !an.is_in_transition(0)) StartRagdoll();
    } else if (startRagdoll) {
        StartRagdoll();
    }
}

void HeroCtrl::StartRagdoll() {
    engine::Animator& an = animator();
    startRagdoll = true;
    an.culling_mode = engine::AnimatorCullingMode::AlwaysAnimate;
    an.set_enabled(false);
    const Vec3 launch =
        body().velocity.get() + hero->forward() * v * kLaunchFactor + hero->right() * h * kLaunchFactor;
    body().isKinematic = true;
    // The hero's own capsule follows the root bone and would shove the limbs it stands among.
    if (col) col->set_enabled(false);
    physics().ignore_layer_collision(8, 8, true);
    for (const ObjectRef& bone : bones) {
        if (!bone || bone.get() == hero) continue;
        auto* limb = bone->get_component<engine::Body>();
        if (!limb) continue;
        limb->isKinematic = false;
        if (auto* c = bone->get_component<engine::Collider>()) {
            c->isTrigger = false;
            c->set_enabled(true);  // a limb may keep its collider off outside the ragdoll
        }
        limb->drag = 0;
        limb->velocity = launch - Vec3(0, kLaunchDrop, 0);
    }
    startRagdoll = false;
    start_routine(JustHolster());
    baseState = BaseState::PhysX;
}

void HeroCtrl::_PhysX() {
    if (endRagdoll) EndRagdoll(1);
    engine::GameObject& root = rootB.checked();
    // The hero's own object follows the limbs; moving it drags its children along, so the root bone
    // is put back where physics left it.
    const Vec3 at = root.position();
    hero->set_position(Vec3::lerp(hero->position(), at, engine::clamp01(time().delta_time() * 100)));
    root.set_position(at);
    auto* root_body = root.get_component<engine::Body>();
    const float speed = root_body ? root_body->velocity->length() : 0.0f;
    if (speed <= endRagForce && grounded) {
        const float lie = std::abs(Vec3::angle(root.forward() - hero->up(), root.forward()));
        if (lie >= kLieAngle) {
            animator().set_integer("RandomM", 0);
            MainRotationRagDoll(2);
            EndRagdoll(0);
        } else {
            if (root_body) root_body->velocity = Vec3::zero();
            animator().set_integer("RandomM", 1);
            MainRotationRagDoll(-2);
            EndRagdoll(1);
        }
    } else if (doClimb) {  // the player can get up at once
        MainRotationRagDoll(-2);
        EndRagdoll(1);
    }
}

void HeroCtrl::MainRotationRagDoll(float f) {
    engine::GameObject& root = rootB.checked();
    Vec3 point = root.position() + root.right() * f;
    point.y = hero->position().y;
    const Vec3 look = point - hero->position();
    if (look.length() > 0) hero->set_rotation(engine::Quat::look_rotation(look, Vec3::up()));
}

void HeroCtrl::EndRagdoll(int32_t s) {
    body().isKinematic = false;
    if (col) col->set_enabled(true);
    for (const ObjectRef& bone : bones) {
        if (!bone || bone.get() == hero) continue;
        auto* limb = bone->get_component<engine::Body>();
        if (!limb) continue;
        limb->isKinematic = true;
        if (auto* c = bone->get_component<engine::Collider>()) c->isTrigger = true;
    }
    // The animation takes the limbs back from where they lie: the skeleton stands at rest again.
    for (const LimbRest& r : limbRest_)
        if (r.bone) {
            r.bone->set_local_position(r.position);
            r.bone->set_local_rotation(r.rotation);
            if (auto* c = r.bone->get_component<engine::Collider>()) c->set_enabled(r.colliderOn);
        }
    engine::Animator& an = animator();
    an.set_enabled(true);
    an.culling_mode = engine::AnimatorCullingMode::CullUpdateTransforms;
    an.set_bool("StandUp", true);
    an.set_integer("RandomM", s);
    endRagdoll = false;
    baseState = BaseState::Base;
}

// --- Foot placement --------------------------------------------------------------------------------

void HeroCtrl::on_ik(int layer) {
    if (layer == 1)
        FeetPlacementIK();
    else if (layer == 2)
        AimLook();
}

void HeroCtrl::FeetPlacementIK() {
    engine::Animator& an = animator();
    if (!useIdleFeetPlacement) {
        if (an.layer_weight(1) != 0) an.set_layer_weight(1, 0);
        return;
    }
    if (!grounded || !st.is_tag("MoveTree")) return;
    const float w = an.layer_weight(1);
    const bool moving = h != 0 || v != 0;
    const float dt = time().delta_time();
    // Walking fades the placement out quickly; standing still fades it back in.
    if (moving && w > 0)
        an.set_layer_weight(1, w - (dt + 0.2f));
    else if (!moving && w < 1)
        an.set_layer_weight(1, w + (dt + 0.1f));
    if (w <= 0.1f) return;
    const Vec3 up = hero->up(), side = hero->right() / kFootSpacing;
    engine::RaycastHit left, right;
    const Vec3 hip = hero->position() + up;
    if (!physics().ray_cast(hip - side, -up, left, 2, groundLayers, engine::TriggerQuery::Ignore)) return;
    if (!physics().ray_cast(hip + side, -up, right, 2, groundLayers, engine::TriggerQuery::Ignore)) return;
    const float d = std::abs(left.distance - right.distance);
    if (d < kFeetLevel) return;
    an.set_ik_position_weight(engine::AvatarIKGoal::LeftFoot, w);
    an.set_ik_position_weight(engine::AvatarIKGoal::RightFoot, w);
    an.set_body_position(an.body_position() - up * (d * w));
    an.set_ik_position(engine::AvatarIKGoal::LeftFoot, left.point + Vec3(0, kFootLift, 0));
    an.set_ik_position(engine::AvatarIKGoal::RightFoot, right.point + Vec3(0, kFootLift, 0));
}

}  // namespace game
