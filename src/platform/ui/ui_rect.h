// UiRect: places a widget inside its parent's rectangle (the nearest UiRect above it, or the canvas's
// whole screen). A point of the parent chosen by `anchor` (0..1 of its width and height) plus
// `position` (reference pixels) is where the widget's own `pivot` (0..1 of its size) lands.
#pragma once
#include "core/component.h"
#include "core/math.h"
#include "core/registry.h"

namespace engine {

class Canvas;

// A rectangle in screen pixels, origin bottom-left.
struct ScreenRect {
    Vec2 min;   // bottom-left corner
    Vec2 size;  // width, height (never negative)

    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    // Left and bottom edges inside, right and top edges outside, so two touching rects never share a point.
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x < min.x + size.x && p.y >= min.y && p.y < min.y + size.y;
    }
};

class UiRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;        // reference pixels from the anchor point to the pivot
    Vec2 size{100, 100};  // reference pixels

    // Where the widget is on the screen now (its object's local scale stretches it about the pivot).
    // Without a canvas above it, reference pixels are screen pixels and the parent is the screen.
    ScreenRect screen_rect() const;
    bool contains_screen_point(Vec2 p) const { return screen_rect().contains(p); }
    // The canvas this widget belongs to (the nearest one above it, or on its own object), or null.
    Canvas* canvas() const;

    static void describe(Describe<UiRect>& d);
};

}  // namespace engine
