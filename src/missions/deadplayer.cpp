/*
 * Sets the time scale back to 1 each frame before checking the fighter's health, and logs while
 * that health is zero or lower.
 */
#include "missions/deadplayer.h"

#include <cstdio>

#include "melee/melee_controllers.h"
#include "missions/melee_watch.h"

namespace game {

void deadplayer::on_frame() {
    engine::Time& t = time();
    t.set_time_scale(1);
    if (watched_controller<engine::MeleePlayer>(*this).currentHealth > 0) return;
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", t.time_scale());
    log().info(scale);
    log().info("sdsasad");
}

}  // namespace game
