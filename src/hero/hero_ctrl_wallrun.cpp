// HeroCtrl: wall-running. In the air in Base and Combat, a wall beside the hero carries him forward and
// up for a moment, a wall in front lets him run up it; then the run is locked for a cool-down.
#include <cmath>

#include "core/engine.h"
#include "hero/hero_ctrl.h"
#include "physics/physics_world.h"

namespace game {

using engine::Vec3;

void HeroCtrl::WallRun() {
    if (!canWallRun || v < 0.2f) return;
    const Vec3 from = hero->position() + hero->up();
    const Vec3 forward = hero->forward(), right = hero->right();
    const float reach = (col ? col->radius : 0.35f) + 0.2f;
    auto wall = [&](Vec3 direction) {
        return physics().ray_cast(from, direction, reach, wallRunLayers, engine::TriggerQuery::Ignore);
    };
    const bool left = wall(-right + forward / 4), side_right = wall(right + forward / 4),
               front = wall(forward);
    engine::Animator& an = animator();
    if (an.is_in_transition(0) || body().isKinematic) return;
    const char* chosen = nullptr;
    const char* state = nullptr;
    if (left) {
        chosen = "WallRunL", state = "WallRun.RunL";
    } else if (side_right) {
        chosen = "WallRunR", state = "WallRun.RunR";
    } else if (front) {
        body().velocity = forward / 2;
        chosen = "WallRunUp", state = "WallRun.RunUp";
    } else {
        an.set_bool("WallRunL", false);
        an.set_bool("WallRunR", false);
        an.set_bool("WallRunUp", false);
        return;
    }
    if (left || side_right) body().velocity = forward * std::abs(v) + hero->up() * 3;
    if (!an.current_state_info(0).is_name(state)) {
        an.set_bool(chosen, true);
        start_routine(WallRunCoolDown(coolDownSec_WallRun));
    }
    if (doJumpDown) an.set_bool("Jump", true);
    an.set_bool("WallRunL", left);
    an.set_bool("WallRunR", side_right);
    an.set_bool("WallRunUp", front);
}

// The run lasts a quarter of the cool-down, then the wall lets go and stays locked for the rest.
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

}  // namespace game
