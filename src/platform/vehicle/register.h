// Registers the car controller's components under their scene-data names.
#pragma once

namespace engine {

class Registry;

void register_vehicle(Registry& r);

}  // namespace engine
