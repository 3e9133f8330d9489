/*
 * Registers the HUD components under the string names by which the registry will know them.
 */
#include "hud/register.h"

#include "core/engine.h"
#include "hud/hud_manager.h"
#include "hud/minimap.h"

namespace engine {

void register_hud(Registry& registry) {
    registry.add<HudManager>("HudManager");
    registry.add<HudMarker>("HudMarker");
    registry.add<Minimap>("Minimap");
}

}  // namespace engine
