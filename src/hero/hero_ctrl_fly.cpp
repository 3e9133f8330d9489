// HeroCtrl: flight. The body hovers with gravity off and a high drag; the vertical axis pushes along
// the main camera's view, so the camera's pitch decides between climbing and diving.
#include "core/engine.h"
#include "hero/hero_ctrl.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float kLandingSpeed = 0.5f;  // m/s toward the ground that make a touch a landing
}  // namespace

void HeroCtrl::FlyBtn() {
    if (flyCounter != 0) {
        grounded = true;
        body().useGravity = true;
        assign_controller(animCtrl.baseC);
        baseState = BaseState::Base;
        flyCounter = 0;
        return;
    }
    log().info("FlyBtn: take-off");
    grounded = false;
    flyCounter = 1;
    body().useGravity = false;
    log().info("FlyBtn: gravity off");
    assign_controller(animCtrl.fly);
    baseState = BaseState::Fly;
    animator().set_bool("Jump", true);
    body().velocity = Vec3::up() * 10;
    log().info("FlyBtn: flying");
}

void HeroCtrl::_Fly() {
    const float dt = time().delta_time();
    body().drag = flyDrag;
    if (mX != 0) hero->rotate(Vec3(0, mX * time().fixed_delta_time() * diveRotSpeed * 55, 0));
    if (doFly) {
        body().useGravity = true;
        if (!animCtrl.baseC.empty()) {
            body().drag = baseDrag;
            assign_controller(animCtrl.baseC);
            baseState = BaseState::Base;
        }
    }
    if (h == 0 && v == 0) return;  // coast: the drag slows the hero to a hover
    const Vec3 direction = hero->right() * h + cam->forward() * v;
    if (grounded) {
        // Near the ground the hero does not skim along it: after a moment it is kicked back up.
        groundTime += dt;
        if (groundTime > 0.6f) {
            body().velocity = Vec3::lerp(Vec3::zero(), Vec3::up() * 22, engine::clamp01(groundTime));
            groundTime = 0;
        }
        return;
    }
    body().velocity = direction.normalized() * flySpeed;
}

void HeroCtrl::on_collision_enter(engine::Collision& collision) {
    if (!collision.object || !collision.object->compare_tag("Ground")) return;
    // Moved along the ground by root motion, the body can lose and regain its contact with the floor
    // it stands on; met again without moving into it, that floor is no landing.
    if (baseState != BaseState::Fly && collision.relative_velocity.length() < kLandingSpeed) return;
    // A climb cut short here must not leave its sub-state behind, or the next E re-enters Climb.
    if (baseState == BaseState::Climb) climbState = ClimbState::None;
    assign_controller(animCtrl.baseC);
    start_routine(JustHolster());
    baseState = BaseState::Base;
    body().useGravity = true;
}

}  // namespace game
