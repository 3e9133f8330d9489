// HeroCtrl: the climbing, swimming and ragdoll handlers, the wall run and the IK passes.
// They arrive with their own behaviour; until then each state keeps the hero as it is, so the
// dispatch and the transitions into these states already work.
#include "core/engine.h"
#include "hero/hero_ctrl.h"

namespace game {

void HeroCtrl::_Climb() {}
void HeroCtrl::_Swim() {}
void HeroCtrl::_PhysX() {}
void HeroCtrl::CheckClimb() {}
void HeroCtrl::WallRun() {}
void HeroCtrl::ragdoll_trigger() {}
void HeroCtrl::FeetPlacementIK() {}
void HeroCtrl::water_entry(engine::Collider&) {}
void HeroCtrl::water_exit() {}

engine::Routine HeroCtrl::WallRunCoolDown(float sec) {
    canWallRun = true;
    co_await engine::wait_seconds(sec * 0.25f);
    canWallRun = false;
    animator().set_bool("WallRunL", false);
    animator().set_bool("WallRunR", false);
    animator().set_bool("WallRunUp", false);
    co_await engine::wait_seconds(sec);
    canWallRun = true;
}

void HeroCtrl::on_ik(int layer) {
    if (layer == 1)
        FeetPlacementIK();
    else if (layer == 2)
        AimLook();
}

}  // namespace game
