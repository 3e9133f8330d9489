// Registers the physics components under their scene-data names.
#pragma once

namespace engine {

class Registry;

void register_physics(Registry& r);

}  // namespace engine
