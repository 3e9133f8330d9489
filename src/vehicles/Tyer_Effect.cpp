/*
 * Spins a wheel by frame time, asking one shared service each frame whether the traffic path is
 * active.
 */
#include "vehicles/Tyer_Effect.h"

namespace game {

namespace {
constexpr const char* kTrafficPath = "Trafic_Path";
}

bool TrafficPathLookup::active() {
    if (engine::GameObject* o = last_.get(); o && o->active_in_hierarchy() && o->name() == kTrafficPath)
        return true;
    // A failed search leaves `last_` empty, so the next call searches again.
    last_ = engine_.find(kTrafficPath);
    return last_.get() != nullptr;
}

void Tyer_Effect::on_frame() {
    if (engine().service<TrafficPathLookup>().active()) object().rotate({time().delta_time() * 200, 0, 0});
}

}  // namespace game
