// The HUD folder's components: HudManager, HudMarker, Minimap.
#pragma once

namespace engine {
class Registry;
void register_hud(Registry& registry);
}  // namespace engine
