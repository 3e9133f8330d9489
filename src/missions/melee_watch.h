// For the actors that watch a melee character's health every frame.
#pragma once
#include "core/engine.h"

namespace game {

// The melee controller of type C on the watcher's own object. When there is none, the watcher is
// disabled before the engine reports the missing reference, so the log gets one line, not one a frame.
template <class C>
C& watched_controller(engine::Component& watcher) {
    if (C* c = watcher.get_component<C>()) return *c;
    watcher.set_enabled(false);
    return watcher.require_component<C>();
}

}  // namespace game
