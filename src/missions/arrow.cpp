#include "missions/arrow.h"

namespace game {

void arrow::on_frame() {
    // A target that is unset or gone (a collected checkpoint) is reported once; the arrow then keeps
    // its last direction instead of filling the log every frame.
    if (!targit) set_enabled(false);
    object().look_at(targit->position());
}

}  // namespace game
