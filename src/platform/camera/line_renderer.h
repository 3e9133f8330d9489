// LineRenderer: a polyline through world points, its width blended from start to end. And the debug
// rays game code draws for a moment (aim lines, probes), which only a window shows.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/math.h"
#include "core/registry.h"
#include "core/service.h"

namespace engine {

class Engine;

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;  // world points, in order
    float startWidth = 0.1f;      // metres, at the first point
    float endWidth = 0.1f;        // metres, at the last point
    Color color = Color::white();

    int position_count() const { return static_cast<int>(positions.size()); }
    // Resizes the list (new points start at the origin), as a line whose point count changes would.
    void set_position_count(int count);
    // Out-of-range indices are a warning naming the object, never a write outside the list.
    void set_position(int index, Vec3 point);
    Vec3 get_position(int index) const;
    // The width at a fraction 0..1 along the point list.
    float width_at(float t) const { return lerp(startWidth, endWidth, t); }

    static void describe(Describe<LineRenderer>& d);
};

struct DebugRay {
    Vec3 from, direction;  // the segment from `from` to `from + direction`
    Color color;
    double until = 0;  // unscaled time it disappears after (0: this frame only)
};

// Collects debug rays while a window wants them; headless nothing is kept, so a ray drawn every frame
// costs nothing and no list grows.
class DebugDraw : public Service {
public:
    explicit DebugDraw(Engine& engine) : engine_(engine) {}

    void set_recording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    void add(const DebugRay& ray);
    const std::vector<DebugRay>& rays() const { return rays_; }

    // A debug view a subsystem offers (the formation kit's slots and cells): while a window shows it,
    // `lines` is asked every frame for its segments. Offering a name again replaces the view; the
    // owner withdraws it before it goes (remove_view), since the window may ask at any frame.
    using ViewLines = std::function<void(std::vector<DebugRay>& out)>;
    void add_view(const std::string& name, ViewLines lines);
    void remove_view(const std::string& name);
    const std::map<std::string, ViewLines>& views() const { return views_; }

    void on_frame_begin() override;  // drops the rays whose time is over

private:
    Engine& engine_;
    bool recording_ = false;
    std::vector<DebugRay> rays_;
    std::map<std::string, ViewLines> views_;
};

// Draws the segment from `from` to `from + dir` in a window for `duration` seconds of unscaled time
// (0: one frame). No effect in a headless run.
void debug_ray(Engine& engine, Vec3 from, Vec3 dir, Color color = Color::white(), float duration = 0);

}  // namespace engine
