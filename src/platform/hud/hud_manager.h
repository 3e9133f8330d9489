// The HUD marker library: HudMarker tags an object to be pointed at on screen and on the minimap;
// HudManager knows the local player (distances are measured from it) and lists the markers.
//
//   hud.set_local_player(player);                      // the mission controller, on every control switch
//   for (HudMarker* m : hud.markers()) if (auto p = hud.screen_point(*m)) ...   // what a window draws
#pragma once
#include <optional>
#include <vector>

#include "core/component.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/registry.h"

namespace engine {

class GameObject;

class HudMarker : public Component {
public:
    Color color = Color::green();
    bool onScreen = true;   // drawn over the view where its object is
    bool onMinimap = true;  // drawn on the minimap

    static void describe(Describe<HudMarker>& d);
};

class HudManager : public Component {
public:
    Ref<GameObject> localPlayer;

    void set_local_player(GameObject* player);
    // The HUD is shown while its object is active; these switch that object.
    void show();
    void hide();
    bool shown() const;

    // Every enabled marker on an active object, in creation order.
    std::vector<HudMarker*> markers() const;
    // Where the marker is on the screen through the main camera (z: depth; negative behind the
    // camera), or nothing without a main camera.
    std::optional<Vec3> screen_point(const HudMarker& marker) const;
    // Metres from the local player to the marker, or nothing while there is no local player.
    std::optional<float> distance(const HudMarker& marker) const;

    static void describe(Describe<HudManager>& d);
};

}  // namespace engine
