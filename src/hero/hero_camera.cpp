/*
 * Places a separate camera object from a yaw, a pitch and a distance that are carried from frame
 * to frame. Each late frame runs in a fixed order: read_input() fills camInput, switch_mode()
 * settles camState from it, and that state's handler places the camera. Third person and orbit
 * share zoom() and place_behind() and differ mainly in where the yaw comes from; first person
 * works from the head bone and makes no obstacle check. The idle check reads HeroCtrl's h and v
 * and writes its canRotate, so the two components depend on each other there.
 */
#include "hero/hero_camera.h"

#include <cmath>

#include "camera/camera.h"
#include "core/engine.h"
#include "hero/hero_ctrl.h"
#include "input/input.h"
#include "physics/physics_world.h"

namespace game {

using engine::KeyCode;
using engine::Quat;
using engine::Vec3;

// hero, hCtrl and camInput are left out because on_start() and read_input() fill them.
void HeroCamera::describe(engine::Describe<HeroCamera>& d) {
    d.field("collisionLayers", &HeroCamera::collisionLayers)
        .field("heroHeight", &HeroCamera::heroHeight)
        .field("heroDistance", &HeroCamera::heroDistance)
        .field("minDistance", &HeroCamera::minDistance)
        .field("maxDistance", &HeroCamera::maxDistance)
        .field("zoomRate", &HeroCamera::zoomRate)
        .field("zoomDampening", &HeroCamera::zoomDampening)
        .field("xSpeed", &HeroCamera::xSpeed)
        .field("ySpeed", &HeroCamera::ySpeed)
        .field("invertMouseY", &HeroCamera::invertMouseY)
        .field("rotationDampening", &HeroCamera::rotationDampening)
        .field("offsetFromWall", &HeroCamera::offsetFromWall)
        .field("fpsCamDist", &HeroCamera::fpsCamDist)
        .field("useIdleOrbit", &HeroCamera::useIdleOrbit)
        .field("camState", &HeroCamera::camState)
        .field("cam", &HeroCamera::cam)
        .field("headBone", &HeroCamera::headBone)
        .field("minAngleY", &HeroCamera::minAngleY)
        .field("maxAngleY", &HeroCamera::maxAngleY)
        .field("xAngl", &HeroCamera::xAngl)
        .field("yAngl", &HeroCamera::yAngl)
        .field("curDist", &HeroCamera::curDist)
        .field("desDist", &HeroCamera::desDist)
        .field("finalDist", &HeroCamera::finalDist);
}

// A single turn is added or taken off: 370 becomes 10, while 740 becomes 380 and ends at max.
float HeroCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return engine::clamp(angle, min, max);
}

namespace {

// An object somewhere below the hero (a camera carried in the hero's template).
bool is_below(const engine::GameObject& o, const engine::GameObject& ancestor) {
    return &o != &ancestor && o.is_child_of(ancestor);
}

// Searches depth first, root included, and lets each later match replace the earlier one; the
// result is null when nothing bears the name.
engine::GameObject* last_named(engine::GameObject& root, std::string_view name) {
    engine::GameObject* found = root.name() == name ? &root : nullptr;
    for (engine::GameObject* child : root.children())
        if (auto* f = last_named(*child, name)) found = f;
    return found;
}

// 350 becomes -10, while 180 stays 180.
float signed_degrees(float a) {
    return a > 180 ? a - 360 : a;
}

}  // namespace

void HeroCamera::on_start() {
    hero = &object();
    hCtrl = get_component<HeroCtrl>();
    if (cam) {
        // A camera that came in the hero's template must not ride along with the hero's turns:
        // the rig sets its world placement itself and eases its yaw toward the hero's.
        if (is_below(*cam, *hero)) cam->set_parent(nullptr, true);
        const Vec3 e = cam->euler_angles();
        // Euler angles read in [0, 360): a camera tilted up a little starts at a small negative
        // pitch, not near 360 (which the pitch limits would turn into looking steeply down).
        yAngl = signed_degrees(e.x);
        xAngl = e.y;
    }
    // Equal distances mean the camera starts in place instead of gliding there, provided
    // heroDistance lies within the zoom limits.
    curDist = desDist = finalDist = heroDistance;
    engine().service<engine::Input>().set_cursor_visible(false);
    // A bone set by the scene wins; the search by name is only the fallback.
    if (!headBone) headBone = last_named(*hero, "head");
}

void HeroCamera::on_late_frame() {
    read_input();
    switch_mode();
    switch (camState) {
        case CameraState::ThirdPerson:
            third_person();
            break;
        case CameraState::Orbit:
            orbit();
            break;
        case CameraState::FirstPerson:
            first_person();
            break;
    }
}

void HeroCamera::read_input() {
    const auto& in = engine().service<engine::Input>();
    camInput.doFPS = in.key_down(KeyCode::Alpha1);
    camInput.doOrbit = in.key_down(KeyCode::Alpha2);
    camInput.do3rdP = in.key_down(KeyCode::Alpha3);
    camInput.doLShift = in.key(KeyCode::LeftShift);
    camInput.mX = in.axis("Mouse X");
    camInput.mY = in.axis("Mouse Y");
    camInput.mSW = in.axis("Mouse ScrollWheel");
}

void HeroCamera::switch_mode() {
    // The first key in this chain wins when several go down together, and the idle check comes
    // last so that it cannot overrule a key on the frame it is pressed.
    if (camInput.doFPS) {
        set_field_of_view(80);
        camState = CameraState::FirstPerson;
    } else if (camInput.doOrbit) {
        set_field_of_view(70);
        camState = CameraState::Orbit;
    } else if (camInput.do3rdP) {
        set_field_of_view(70);
        camState = CameraState::ThirdPerson;
    } else if (useIdleOrbit) {
        idle_check();
    }
}

void HeroCamera::set_field_of_view(float degrees) {
    if (auto* c = cam.checked().get_component<engine::Camera>()) c->fieldOfView = degrees;
}

void HeroCamera::idle_check() {
    if (!hCtrl) return;
    // With no movement input the hero's own turning is switched off, so the look axis swings only
    // the camera.
    if (hCtrl->h == 0 && hCtrl->v == 0) {
        hCtrl->canRotate = false;
        camState = CameraState::Orbit;
    } else if (camState == CameraState::Orbit) {
        // Runs for one frame per departure from orbit, since it leaves that state itself. At 1/60
        // s the factor is 0.25: the hero covers a quarter of the turn toward the camera's yaw, and
        // third_person() then eases the camera toward the hero.
        const Quat facing = Quat::euler(0, cam->euler_angles().y, 0);
        hero->set_rotation(Quat::lerp(hero->rotation(), facing, time().delta_time() * 15));
        hCtrl->canRotate = true;
        camState = CameraState::ThirdPerson;
    }
}

void HeroCamera::zoom() {
    // The step grows with the distance: at 5 m, a scroll of 0.1 over 1/60 s with zoomRate 200
    // moves 1.67 m, to 3.33.
    desDist -= camInput.mSW * time().delta_time() * static_cast<float>(zoomRate) * std::fabs(desDist);
    // Also repairs the value first person leaves behind: -0.15 is lifted to minDistance.
    desDist = engine::clamp(desDist, minDistance, maxDistance);
    finalDist = desDist;
}

void HeroCamera::place_behind(bool orbit_end) {
    const float dt = time().delta_time();
    const Quat r = Quat::euler(yAngl, xAngl, 0);
    // Negative because it is subtracted below: a height of 2 raises the camera about 1.67 m above
    // the hero's origin.
    const Vec3 offset(0, -heroHeight / 1.2f, 0);
    const Vec3 at = hero->position();
    // Tests the wanted distance, not the current one. With curDist, a camera already pulled in
    // would no longer reach the obstacle and would drift back into it.
    const Vec3 trial = at - (r * Vec3::forward() * desDist + offset);
    const Vec3 sight_from = at + Vec3::up() * heroHeight;
    const Vec3 sight_to = orbit_end ? trial : trial - Vec3::up() + Vec3::forward();
    // Snap in front of an obstacle at once; glide back out when it is gone.
    engine::RaycastHit hit;
    bool blocked = first_obstacle(sight_from, sight_to, hit);
    if (blocked) {
        // With curDist 5 and a hit 3 m away, finalDist is 2.9 and the camera snaps there. If the
        // obstacle then recedes to 4 m, 3.9 exceeds 2.9, so the camera glides out instead.
        finalDist = Vec3::distance(sight_from, hit.point) - offsetFromWall;
        blocked = finalDist <= curDist;
    }
    if (blocked)
        curDist = finalDist;
    else
        curDist = engine::lerp(curDist, finalDist, dt * zoomDampening);
    cam->set_rotation(r);
    cam->set_position(at - (r * Vec3::forward() * curDist + offset));
}

// Takes the first entry that is not the hero's, so it relies on ray_cast_all() listing hits
// nearest first. `hit` is written only when the result is true.
bool HeroCamera::first_obstacle(engine::Vec3 from, engine::Vec3 to, engine::RaycastHit& hit) {
    const Vec3 line = to - from;
    // The look point sits on top of the hero's own capsule: the hero never blocks its own camera.
    engine().service<engine::PhysicsWorld>().ray_cast_all(from, line, line.length(), collisionLayers,
                                                          engine::TriggerQuery::Ignore, sight_hits_);
    for (engine::RaycastHit& h : sight_hits_) {
        if (h.object && h.object->is_child_of(*hero)) continue;
        hit = h;
        return true;
    }
    return false;
}

void HeroCamera::update_pitch(bool respect_shift) {
    if (respect_shift && camInput.doLShift) return;
    // One unit of "Mouse Y" at ySpeed 200 is 4 degrees. The sum is not limited here; each mode's
    // handler clamps yAngl before using it.
    yAngl += camInput.mY * ySpeed * (invertMouseY ? 0.02f : -0.02f);
}

void HeroCamera::third_person() {
    zoom();
    // Starts from the camera's actual yaw rather than xAngl, and goes the short way round, so 350
    // to 10 passes through 0.
    xAngl = engine::lerp_angle(cam->euler_angles().y, hero->euler_angles().y,
                               time().delta_time() * rotationDampening);
    yAngl = ClampAngle(yAngl, static_cast<float>(minAngleY), static_cast<float>(maxAngleY));
    place_behind(false);
    // The look axis moves the pitch for the next frame: this one is placed already.
    update_pitch(true);
}

void HeroCamera::orbit() {
    zoom();
    // Adds to the yaw the previous mode left, so entering orbit causes no jump in heading.
    xAngl += camInput.mX * xSpeed * 0.02f;
    yAngl = ClampAngle(yAngl, static_cast<float>(minAngleY), static_cast<float>(maxAngleY));
    place_behind(true);
    update_pitch(true);
}

void HeroCamera::first_person() {
    xAngl = hero->euler_angles().y;
    // Tighter limits than the other modes: -50 and 60 become about -33.3 and 54.5.
    yAngl = ClampAngle(yAngl, minAngleY / 1.5f, maxAngleY / 1.1f);
    // curDist is left untouched, so a return to another mode resumes from the distance held
    // before.
    desDist = fpsCamDist;
    const Quat r = Quat::euler(yAngl, xAngl, 0);
    // The camera's axes as the previous frame left them.
    const Vec3 position = headBone->position() - cam->forward() * desDist + cam->up() * (heroHeight / 4);
    cam->set_rotation(r);
    cam->set_position(position);
    // Left Shift freezes the pitch in the other two modes but not here.
    update_pitch(false);
}

}  // namespace game
