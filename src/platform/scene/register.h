// Scene loading brings no component types of its own; the function keeps the one-per-folder shape
// that app/register_all.cpp relies on.
#pragma once

namespace engine {

class Registry;

void register_scene(Registry& registry);

}  // namespace engine
