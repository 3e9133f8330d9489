// Canvas: the root of a screen layout. Everything below it is laid out in reference pixels, which the
// canvas scales to the screen uniformly by the largest factor that keeps the reference size on screen
// (so a layout made for 1080 x 1920 fits any phone). Canvases draw, and take the pointer, in
// `sortOrder`: higher on top.
#pragma once
#include "core/component.h"
#include "core/math.h"
#include "core/registry.h"

namespace engine {

struct ScreenRect;

class Canvas : public Component {
public:
    int sortOrder = 0;
    Vec2 referenceSize;  // reference pixels [w, h]; [0, 0] (or any non-positive part): screen pixels as they
                         // are

    // Screen pixels per reference pixel.
    float scale_factor() const;
    // The whole screen, which is the rectangle children anchor to.
    ScreenRect screen_rect() const;

    static void describe(Describe<Canvas>& d);

protected:
    void on_created() override;
};

}  // namespace engine
