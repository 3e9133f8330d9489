/*
 * Looks up the "GamePlay" object by name once, at start.
 */
#include "missions/actor_props.h"

namespace game {

void Super_Man::on_start() {
    gameplay = engine().find("GamePlay");
}

}  // namespace game
