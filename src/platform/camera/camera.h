// Camera: projects the world to the screen and back. Screen points are pixels with the origin at the
// bottom-left of the screen (the application's screen size); their z is the depth in metres along the
// camera's view. The main camera is the enabled Camera on the first active object tagged "MainCamera".
//
//   Camera* cam = engine::Camera::main(engine);
//   Vec3 world = cam->screen_to_world_point(pointer.x, pointer.y, 0);   // orthographic: depth only moves
//   along the view Ray ray = cam->screen_point_to_ray(pointer.x, pointer.y);          // starts on the near
//   plane
#pragma once
#include "core/component.h"
#include "core/math.h"
#include "core/registry.h"

namespace engine {

class Engine;

// A half-line: origin and unit direction.
struct Ray {
    Vec3 origin;
    Vec3 direction;
    Vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees (perspective); kept inside (0, 180)
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in metres (orthographic)
    float near = 0.3f;           // metres
    float far = 1000;            // metres

    // The enabled camera on the first active object tagged "MainCamera", or null.
    static Camera* main(Engine& engine);

    float aspect() const;  // screen width over height
    Vec3 world_to_screen_point(Vec3 world) const;
    Vec3 screen_to_world_point(float x, float y, float depth) const;
    Vec3 screen_to_world_point(Vec3 screen) const {
        return screen_to_world_point(screen.x, screen.y, screen.z);
    }
    // Through the screen point: from the near plane outwards (orthographic: along the view axis).
    Ray screen_point_to_ray(float x, float y) const;
    Ray screen_point_to_ray(Vec2 screen) const { return screen_point_to_ray(screen.x, screen.y); }

    static void describe(Describe<Camera>& d);

private:
    // Half the view's height and width at one metre of depth (perspective) or in metres (orthographic).
    Vec2 half_extent() const;
};

}  // namespace engine
