// HeroCtrl: weapon selection, drawing and holstering. The models swap after a delay that matches the
// draw or holster animation, while baseState changes at once.
#include "camera/renderer.h"
#include "core/engine.h"
#include "hero/hero_ctrl.h"

namespace game {

namespace {

// The two models of one weapon and the seconds to wait before they swap, with separate delays for
// drawing and for putting away.
struct WeaponModels {
    engine::Ref<engine::GameObject> hand, holster;
    float draw_delay = 0, holster_delay = 0;
};

// States without models give empty references and zero delays. The rifle, for example, changes
// models 0.3 s into the draw but only 0.9 s into the holster.
WeaponModels models_of(const Weapons& w, WeaponState state) {
    switch (state) {
        case WeaponState::Sword:
            return {w.sword_Hand, w.sword_Holster, 0.3f, 0.3f};
        case WeaponState::Bow:
            return {w.bow_Hand, w.bow_Holster, 0.3f, 0.6f};
        case WeaponState::Rifle:
            return {w.rifle_Hand, w.rifle_Holster, 0.3f, 0.9f};
        case WeaponState::Pistol:
            return {w.pistol_Hand, w.pistol_Holster, 0.2f, 0.6f};
        default:
            return {};
    }
}

void show(const engine::Ref<engine::GameObject>& model, bool visible) {
    if (auto r = model_renderer(model)) r->set_enabled(visible);
}

bool drawable(WeaponState w) {
    return !weapon_bool(w).empty();
}

}  // namespace

// The model's own renderer wins over one found among its children. An empty reference comes back
// for a missing model, which lets show() and DrawHolster skip it.
engine::Ref<engine::Renderer> model_renderer(const engine::Ref<engine::GameObject>& model) {
    if (!model) return {};
    if (auto* r = model->get_component<engine::Renderer>()) return r;
    return model->get_component_in_children<engine::Renderer>(true);
}

// Hides all four hand models whatever is passed, so a change of selection leaves nothing in the
// hand. The quiver follows the bow's holster.
void HeroCtrl::show_holsters(bool sword, bool bow, bool rifle, bool pistol) {
    for (auto* hand : {&weapons.sword_Hand, &weapons.bow_Hand, &weapons.rifle_Hand, &weapons.pistol_Hand})
        show(*hand, false);
    show(weapons.sword_Holster, sword);
    show(weapons.bow_Holster, bow);
    show(weapons.bow_Quiver, bow);
    show(weapons.rifle_Holster, rifle);
    show(weapons.pistol_Holster, pistol);
}

engine::Routine HeroCtrl::NextWeapon() {
    // Selection moves only in Base, so the weapon cannot change while it is drawn in Combat.
    if (baseState != BaseState::Base) co_return;
    canNextWeapon = false;
    // The tests below run in sequence on the updated value, which is how several missing weapons
    // are passed in one press: with no bow or rifle holster, Bow becomes Rifle, then Pistol, and
    // the pistol's own test decides next.
    weaponState = static_cast<WeaponState>(static_cast<int>(weaponState) + 1);
    // A weapon without its holster model is not carried: the selection moves on to the next one.
    if (weaponState == WeaponState::Sword) {
        if (!weapons.sword_Holster)
            weaponState = WeaponState::Bow;
        else
            show_holsters(true, false, false, false);
    }
    if (weaponState == WeaponState::Bow) {
        if (!weapons.bow_Holster)
            weaponState = WeaponState::Rifle;
        else
            show_holsters(false, true, false, false);
    }
    if (weaponState == WeaponState::Rifle) {
        if (!weapons.rifle_Holster)
            weaponState = WeaponState::Pistol;
        else
            show_holsters(false, false, true, false);
    }
    if (weaponState == WeaponState::Pistol) {
        if (!weapons.pistol_Holster)
            weaponState = WeaponState::Unarmed;
        else
            show_holsters(false, false, false, true);
    }
    if (weaponState == WeaponState::Unarmed) show_holsters(false, false, false, false);
    if (static_cast<int>(weaponState) > static_cast<int>(WeaponState::Throw)) weaponState = WeaponState::None;
    co_await engine::wait_seconds(coolDownSec_NextWeapon);
    canNextWeapon = true;
}

// Shows `on` and hides `off` after `sec` seconds; the caller picks the direction by the order of
// the two renderers. The lock spans both waits: putting away the bow blocks the weapon keys for
// 0.6 s plus the cool-down.
engine::Routine HeroCtrl::DrawHolster(float sec, engine::Ref<engine::Renderer> on,
                                      engine::Ref<engine::Renderer> off) {
    canDrawHolster = false;
    co_await engine::wait_seconds(sec);
    // A weapon needs both models; one that lacks its hand model still swaps what it has and
    // releases the lock, so the weapon keys never stay dead.
    if (on) on->set_enabled(true);
    if (off) off->set_enabled(false);
    co_await engine::wait_seconds(coolDownSec_DrawHolster);
    canDrawHolster = true;
}

void HeroCtrl::draw_weapon() {
    if (!drawable(weaponState)) return;  // Throw: nothing to draw
    const WeaponModels m = models_of(weapons, weaponState);
    start_routine(DrawHolster(m.draw_delay, model_renderer(m.hand), model_renderer(m.holster)));
    // The flag starts the animation now, while the models wait for the delay.
    animator().set_bool(weapon_bool(weaponState), true);
    baseState = BaseState::Combat;
}

void HeroCtrl::holster_weapon() {
    if (!drawable(weaponState)) return;  // Throw: nothing drawn
    const WeaponModels m = models_of(weapons, weaponState);
    start_routine(DrawHolster(m.holster_delay, model_renderer(m.holster), model_renderer(m.hand)));
    animator().set_bool(weapon_bool(weaponState), false);
    baseState = BaseState::Base;
}

// Puts the weapon away for callers that choose the next baseState themselves, such as landing,
// water and the ragdoll. The selection is copied first because weaponState may change during the
// waits, and the flag cleared at the end must belong to the same weapon. That happens only after
// DrawHolster's cool-down, later than in holster_weapon.
engine::Routine HeroCtrl::JustHolster() {
    const WeaponState held = weaponState;
    if (!drawable(held)) co_return;
    const WeaponModels m = models_of(weapons, held);
    co_await DrawHolster(m.holster_delay, model_renderer(m.holster), model_renderer(m.hand));
    animator().set_bool(weapon_bool(held), false);
}

}  // namespace game
