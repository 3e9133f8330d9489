/*
 * Maps a screen layout to the screen. Scale and rectangle are worked out from the application's
 * current size on every call, so nothing here has to be refreshed when that size changes.
 */
#include "ui/canvas.h"

#include <algorithm>

#include "core/engine.h"
#include "ui/pointer_events.h"
#include "ui/ui_rect.h"

namespace engine {

void Canvas::describe(Describe<Canvas>& d) {
    d.field("sortOrder", &Canvas::sortOrder).field("referenceSize", &Canvas::referenceSize);
}

void Canvas::on_created() {
    install_pointer_events(engine());  // a scene with a screen layout takes the pointer
}

float Canvas::scale_factor() const {
    if (referenceSize.x <= 0 || referenceSize.y <= 0) return 1;
    const Application& app = engine().app();
    // 1080 x 1920 on a 1080 x 2400 screen gives min(1, 1.25) = 1.
    return std::min(static_cast<float>(app.screen_width()) / referenceSize.x,
                    static_cast<float>(app.screen_height()) / referenceSize.y);
}

ScreenRect Canvas::screen_rect() const {
    const Application& app = engine().app();
    return {{0, 0}, {static_cast<float>(app.screen_width()), static_cast<float>(app.screen_height())}};
}

}  // namespace engine
