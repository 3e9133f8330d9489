/*
 * Keeps a polyline's point edits inside its list, and holds debug rays until their time is up.
 * debug_ray turns a duration into an end time on the unscaled clock and hands the ray to
 * DebugDraw::add; on_frame_begin later drops it by the same clock. Rays are stored only while
 * recording is on, whereas named views are kept regardless, as callbacks.
 */
#include "camera/line_renderer.h"

#include <algorithm>

#include "core/engine.h"

namespace engine {

void LineRenderer::describe(Describe<LineRenderer>& d) {
    d.field("positions", &LineRenderer::positions)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("color", &LineRenderer::color);
    d.property<bool>(
        "enabled", [](const LineRenderer& r) { return r.enabled(); },
        [](LineRenderer& r, const bool& on) { r.set_enabled(on); });
}

void LineRenderer::set_position_count(int count) {
    positions.resize(static_cast<size_t>(std::max(0, count)));
}

void LineRenderer::set_position(int index, Vec3 point) {
    if (index < 0 || index >= position_count()) {
        log().warning("\"" + object().name() + "\" LineRenderer: position " + std::to_string(index) +
                      " is outside its " + std::to_string(position_count()) + " points");
        return;
    }
    positions[static_cast<size_t>(index)] = point;
}

Vec3 LineRenderer::get_position(int index) const {
    if (index < 0 || index >= position_count()) return Vec3::zero();
    return positions[static_cast<size_t>(index)];
}

void DebugDraw::add(const DebugRay& ray) {
    if (recording_) rays_.push_back(ray);
}

void DebugDraw::add_view(const std::string& name, ViewLines lines) {
    views_[name] = std::move(lines);
}

void DebugDraw::remove_view(const std::string& name) {
    views_.erase(name);
}

void DebugDraw::on_frame_begin() {
    const double now = engine_.time().unscaled_time_precise();
    // The comparison is strict: a ray of duration 0 added at time 2.0 also ends at 2.0, so it
    // stays while the clock reads 2.0 and goes at the first later time.
    std::erase_if(rays_, [now](const DebugRay& r) { return r.until < now; });
}

void debug_ray(Engine& engine, Vec3 from, Vec3 dir, Color color, float duration) {
    DebugDraw* draw = engine.find_service<DebugDraw>();
    if (!draw || !draw->recording()) return;
    // A ray drawn for "this frame" must survive until the frame that drew it has been rendered.
    const double now = engine.time().unscaled_time_precise();
    // A negative duration counts as 0, so the end never lies before now.
    draw->add({from, dir, color, now + std::max(0.0f, duration)});
}

}  // namespace engine
