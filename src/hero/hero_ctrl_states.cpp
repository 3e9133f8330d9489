// HeroCtrl: the climbing handlers and the IK dispatch. Climbing arrives with its own behaviour; until
// then the state keeps the hero as it is, so the dispatch and the transition into it already work.
#include "core/engine.h"
#include "hero/hero_ctrl.h"

namespace game {

void HeroCtrl::_Climb() {}
void HeroCtrl::CheckClimb() {}

void HeroCtrl::on_ik(int layer) {
    if (layer == 1)
        FeetPlacementIK();
    else if (layer == 2)
        AimLook();
}

}  // namespace game
