/*
 * Answers the questions a HUD window asks in order to draw markers; nothing is drawn here. A
 * caller takes the list from markers(), then asks screen_point() and distance() about each marker.
 * Both look up the camera or player anew on every call, so no result is cached between frames.
 */
#include "hud/hud_manager.h"

#include "camera/camera.h"
#include "core/engine.h"

namespace engine {

void HudMarker::describe(Describe<HudMarker>& d) {
    d.field("color", &HudMarker::color)
        .field("onScreen", &HudMarker::onScreen)
        .field("onMinimap", &HudMarker::onMinimap);
}

void HudManager::describe(Describe<HudManager>& d) {
    d.field("localPlayer", &HudManager::localPlayer);
    d.op("SetLocalPlayer", &HudManager::set_local_player);
    d.op("Show", &HudManager::show).op("Hide", &HudManager::hide);
}

std::vector<HudMarker*> HudManager::markers() const {
    // The onScreen and onMinimap flags are not checked here; the caller must apply them.
    return engine().find_components<HudMarker>();
}

std::optional<Vec3> HudManager::screen_point(const HudMarker& marker) const {
    Camera* camera = Camera::main(engine());
    if (!camera) return std::nullopt;
    return camera->world_to_screen_point(marker.object().position());
}

std::optional<float> HudManager::distance(const HudMarker& marker) const {
    GameObject* player = localPlayer.get();
    if (!player) return std::nullopt;
    // Height counts too: a marker 3 m east and 4 m above the player is 5 m away.
    return Vec3::distance(player->position(), marker.object().position());
}

void HudManager::set_local_player(GameObject* player) {
    localPlayer = player;
}
void HudManager::show() {
    object().set_active(true);
}
void HudManager::hide() {
    object().set_active(false);
}
bool HudManager::shown() const {
    return object().active_in_hierarchy();
}

}  // namespace engine
