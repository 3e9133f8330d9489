/*
 * Resolves where a widget lies on the screen by recursion: a call first obtains the rectangle it
 * nests in, from the nearest UiRect above, the canvas or the application's screen size, then
 * places its own inside. No result is stored, so a query walks up the hierarchy again.
 */
#include "ui/ui_rect.h"

#include <cmath>

#include "core/engine.h"
#include "ui/canvas.h"

namespace engine {

void UiRect::describe(Describe<UiRect>& d) {
    d.field("anchor", &UiRect::anchor)
        .field("pivot", &UiRect::pivot)
        .field("position", &UiRect::position)
        .field("size", &UiRect::size);
}

Canvas* UiRect::canvas() const {
    return object().get_component_in_parent<Canvas>();
}

ScreenRect UiRect::screen_rect() const {
    const Canvas* c = canvas();
    const float scale = c ? c->scale_factor() : 1.0f;
    ScreenRect parent;
    const UiRect* above = object().parent() ? object().parent()->get_component_in_parent<UiRect>() : nullptr;
    // The canvas's own object, and anything above it, is the screen: only rects inside the canvas nest.
    if (above && c && (&above->object() == &c->object() || !above->object().is_child_of(c->object())))
        above = nullptr;
    if (above)
        parent = above->screen_rect();
    else if (c)
        parent = c->screen_rect();
    else {
        const Application& app = engine().app();
        parent = {{0, 0}, {static_cast<float>(app.screen_width()), static_cast<float>(app.screen_height())}};
    }
    Vec3 stretch = object().local_scale();
    // A mirrored object has a negative scale; the absolute value keeps the extent from going
    // negative.
    Vec2 extent(std::fabs(size.x * stretch.x) * scale, std::fabs(size.y * stretch.y) * scale);
    // Along one axis: parent 0..800, anchor 0.5, position 10 and scale 2 give 420; size 100 with
    // pivot 0.5 then starts at 320.
    Vec2 pivot_at = parent.min + Vec2::scale(parent.size, anchor) + position * scale;
    return {pivot_at - Vec2::scale(extent, pivot), extent};
}

}  // namespace engine
