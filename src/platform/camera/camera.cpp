/*
 * Converts between world space and screen pixels for perspective and orthographic views.
 * half_extent() gives half the visible size, which both directions share, so
 * screen_to_world_point() undoes world_to_screen_point() for a point in front of the camera. Rays
 * for picking are built from the screen-to-world direction.
 */
#include "camera/camera.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"

namespace engine {

namespace {
constexpr float kMinDepth = 1e-6f;  // a point in the camera's own plane projects here, not to NaN
}

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("near", &Camera::near)
        .field("far", &Camera::far);
}

// Returns the first enabled camera on an active tagged object, or null, which callers must handle.
Camera* Camera::main(Engine& engine) {
    for (GameObject* o : engine.find_all_with_tag("MainCamera"))
        for (Camera* c : o->get_components<Camera>())
            if (c->is_active_and_enabled()) return c;
    return nullptr;
}

float Camera::aspect() const {
    const Application& app = engine().app();
    // The height is at least 1 here, so a window of height 0 does not divide by zero.
    return static_cast<float>(app.screen_width()) / static_cast<float>(std::max(1, app.screen_height()));
}

Vec2 Camera::half_extent() const {
    // For perspective this is the half height one unit ahead: 60 degrees gives tan(30) = 0.577.
    // The clamp stays short of 180 degrees, where the tangent blows up.
    float half_height = orthographic ? std::max(orthographicSize, kMinDepth)
                                     : std::tan(clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * kDeg2Rad);
    return {half_height * aspect(), half_height};
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
    const GameObject& o = object();
    // The inverse rotation brings the offset into camera axes, where z is the depth along the view
    // direction.
    Vec3 view = o.rotation().inverse() * (world - o.position());
    Vec2 half = half_extent();
    float scale = 1;
    if (!orthographic) {
        // The sign is kept when a tiny depth is replaced, so the point stays on its side of the
        // camera plane.
        float depth = std::fabs(view.z) < kMinDepth ? (view.z < 0 ? -kMinDepth : kMinDepth) : view.z;
        scale = 1 / depth;
    }
    const Application& app = engine().app();
    float ndc_x = view.x * scale / half.x, ndc_y = view.y * scale / half.y;
    // Maps -1..1 to pixels: 0.5 on an 800-pixel width gives 600. The returned z is the unmodified
    // depth, negative behind the camera.
    return {(ndc_x + 1) * 0.5f * static_cast<float>(app.screen_width()),
            (ndc_y + 1) * 0.5f * static_cast<float>(app.screen_height()), view.z};
}

Vec3 Camera::screen_to_world_point(float x, float y, float depth) const {
    const Application& app = engine().app();
    float ndc_x = x / static_cast<float>(app.screen_width()) * 2 - 1;
    float ndc_y = y / static_cast<float>(app.screen_height()) * 2 - 1;
    Vec2 half = half_extent();
    // The perspective view widens in proportion to depth, while an orthographic one keeps its
    // size.
    float scale = orthographic ? 1 : depth;
    Vec3 view(ndc_x * half.x * scale, ndc_y * half.y * scale, depth);
    const GameObject& o = object();
    return o.position() + o.rotation() * view;
}

Ray Camera::screen_point_to_ray(float x, float y) const {
    Vec3 origin = screen_to_world_point(x, y, near);
    // Orthographic rays are parallel, so they differ only in origin.
    if (orthographic) return {origin, object().forward()};
    // Aim through the point one metre out, so a near plane at 0 still gives a direction.
    Vec3 direction = (screen_to_world_point(x, y, 1) - object().position()).normalized();
    return {origin, direction};
}

}  // namespace engine
