/*
 * Deactivates its own object when the timer naming image() fires.
 */
#include "frontend/gameobject.h"

namespace game {

void gameobject::on_start() {
    invoke("image", kDelay);
}

void gameobject::image() {
    object().set_active(false);
}

}  // namespace game
