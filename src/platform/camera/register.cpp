/*
 * Adds three component types to the caller's registry, each under a string equal to its class
 * name.
 */
#include "camera/register.h"

#include "camera/camera.h"
#include "camera/line_renderer.h"
#include "camera/renderer.h"
#include "core/engine.h"

namespace engine {

void register_camera(Registry& registry) {
    registry.add<Camera>("Camera");
    registry.add<Renderer>("Renderer");
    registry.add<LineRenderer>("LineRenderer");
}

}  // namespace engine
