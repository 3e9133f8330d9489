// Minimap: a top-down map centred on the followed object (the hero, the player's car, the fighter),
// `range` metres from the centre to the edge. North (world +z) is up unless it turns with the target.
#pragma once
#include "core/component.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/registry.h"

namespace engine {

class GameObject;

class Minimap : public Component {
public:
    Ref<GameObject> follow;
    float range = 100;              // metres from the centre to the map's edge
    bool rotateWithTarget = false;  // the target's heading points up

    void set_follow(GameObject* target);
    void show();
    void hide();
    bool shown() const;

    // The map's centre: the followed object, or the minimap's own object while nothing is followed.
    Vec3 center() const;
    // Where a world point is on the map: -1..1 across the map (beyond it outside), x right, y up.
    Vec2 world_to_map(Vec3 world) const;

    static void describe(Describe<Minimap>& d);
};

}  // namespace engine
