// HeroCtrl: the combat state. With a weapon drawn the hero moves by root motion as on the ground,
// attacks through the weapon's combo states with the two pointer buttons, evades, jumps and runs on
// walls; C puts the weapon away and returns to Base. While in combat the aim layer turns the upper
// body toward the point the camera looks at.
#include "core/engine.h"
#include "hero/hero_ctrl.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kAimDistance = 22;  // metres along the camera's view: where the hero looks
// A sword blow released before this share of its clip is the last of the combo.
constexpr float kComboHold = 0.4f;

}  // namespace

void HeroCtrl::_Combat() {
    if (!combat_holster()) return;
    if (canEvade) {
        if (!isDoubleTap) start_double_tap();
        log().info("I am Evading");
    }
    st = animator().current_state_info(0);
    if (grounded)
        combat_grounded();
    else
        combat_airborne();
    if (animator().is_in_transition(0)) return;
    combat_one_shots();
}

bool HeroCtrl::combat_holster() {
    if (!doCombat || !canDrawHolster) return true;
    if (weaponState == WeaponState::None || weaponState == WeaponState::Unarmed) return false;
    // The state changes at once; the models follow after the holster animation's delay.
    holster_weapon();
    return true;
}

void HeroCtrl::combat_grounded() {
    engine::Animator& an = animator();
    if (doJumpDown && !st.is_tag("Jump") && !st.is_tag("Land")) {
        an.set_bool("Jump", true);
        body().velocity = hero->up() * jumpHeight;
        log().info("I am grounding");
    }
    if (!body().isKinematic) body().velocity = Vec3(0, body().velocity->y, 0);
    if (canRotate && !doLShift) turn();
    // A blow already under way is not started again: the combo goes on only while the button is held.
    attack(!st.is_tag("Attack1"), !st.is_tag("Attack2"));
    gait_toggles(true);
    landing_timer();
}

void HeroCtrl::combat_airborne() {
    airborne_landing_timer();
    if (canRotate) turn();
    WallRun();
}

void HeroCtrl::combat_one_shots() {
    engine::Animator& an = animator();
    if (st.is_tag("Jump") || st.is_tag("LedgeJump")) an.set_bool("Jump", false);
    // A shot repeats while the button is held.
    if (st.is_tag("Shoot") && !doAtk1) an.set_bool("Attack1", false);
    auto released_early = [&](const char* a, const char* b, bool held) {
        return (st.is_name(a) || st.is_name(b)) && st.normalized_time > kComboHold && !held;
    };
    if (released_early("SwordCombo_L.slash1", "SwordCombo_L.slash2", doAtk1) ||
        st.is_name("SwordCombo_L.slash2.5"))
        an.set_bool("Attack1", false);
    if (released_early("SwordCombo_R.slash3", "SwordCombo_R.slash4", doAtk2) ||
        st.is_name("SwordCombo_R.slash5"))
        an.set_bool("Attack2", false);
    reset_evades_and_wall_runs();
}

void HeroCtrl::AimLook() {
    if (baseState != BaseState::Combat) return;
    engine::Animator& an = animator();
    // The forward roll turns the whole body over: the look would twist it.
    if (an.current_state_info(0).is_tag("Evade_F")) return;
    an.set_look_at_position(cam->position() + cam->forward() * kAimDistance);
    an.set_look_at_weight(1, 0.5f, 0.7f, 0, 0.5f);
}

}  // namespace game
