// The camera folder's components: Camera, Renderer, LineRenderer.
#pragma once

namespace engine {
class Registry;
void register_camera(Registry& registry);
}  // namespace engine
