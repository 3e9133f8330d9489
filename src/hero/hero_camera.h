// HeroCamera: the hero's camera rig. It sits on the hero next to HeroCtrl and, after every frame's
// movement, places a separate camera object in one of three modes: third person (behind the hero,
// swinging round to its heading), orbit (free yaw and pitch) and first person (at the head). It
// zooms with the scroll axis, pulls in in front of whatever blocks the line of sight, and while the
// hero stands still it orbits and stops the hero's own turning. Flight and swimming steer along this
// camera's forward axis, so its pitch makes the flying hero climb or dive.
#pragma once
#include <cstdint>

#include "core/component.h"
#include "core/field_types.h"
#include "core/ref.h"
#include "core/registry.h"
#include "hero/hero_types.h"
#include "physics/physics_types.h"

namespace engine {
class GameObject;
}

namespace game {

class HeroCtrl;

struct CamInput {
    float mX = 0, mY = 0, mSW = 0;                        // axes "Mouse X", "Mouse Y", "Mouse ScrollWheel"
    bool doFPS = false, do3rdP = false, doOrbit = false;  // keys 1, 3, 2 pressed this frame
    bool doLShift = false;                                // Left Shift held
};

class HeroCamera : public engine::Component {
public:
    engine::LayerMask collisionLayers = engine::LayerMask::everything();  // block the line of sight
    float heroHeight = 2;    // look point above the hero's origin, m
    float heroDistance = 5;  // starting distance, m
    float minDistance = 2, maxDistance = 10;
    int32_t zoomRate = 200;
    float zoomDampening = 5;  // easing rate of the actual distance, 1/s
    float xSpeed = 200, ySpeed = 200;
    bool invertMouseY = false;
    float rotationDampening = 3;  // rate at which the third-person yaw follows the hero, 1/s
    float offsetFromWall = 0.1f;  // gap kept before a blocking surface, m
    float fpsCamDist = -0.15f;    // first person: distance along the view axis (negative: ahead of the head)
    bool useIdleOrbit = true;
    CameraState camState = CameraState::ThirdPerson;
    engine::Ref<engine::GameObject> cam;       // the camera object (carries the Camera)
    engine::Ref<engine::GameObject> hero;      // own object
    engine::Ref<engine::GameObject> headBone;  // else the child named "head"
    int32_t minAngleY = -50, maxAngleY = 60;   // pitch limits, degrees

    float xAngl = 0, yAngl = 0;  // yaw and pitch, degrees
    float curDist = 0, desDist = 0, finalDist = 0;
    engine::Ref<HeroCtrl> hCtrl;
    CamInput camInput;

    // Wraps an angle that went once round past ±360, then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);

    static void describe(engine::Describe<HeroCamera>& d);

protected:
    void on_start() override;
    void on_late_frame() override;

private:
    void read_input();
    void switch_mode();
    void idle_check();
    void set_field_of_view(float degrees);
    void zoom();
    // Places the camera for third person or orbit; `orbit` picks the line-of-sight end point.
    void place_behind(bool orbit);
    // The nearest hit on the segment that is not part of the hero.
    bool first_obstacle(engine::Vec3 from, engine::Vec3 to, engine::RaycastHit& hit);
    std::vector<engine::RaycastHit> sight_hits_;  // kept for its capacity: the query runs every frame
    void update_pitch(bool respect_shift);
    void third_person();
    void orbit();
    void first_person();
};

}  // namespace game
