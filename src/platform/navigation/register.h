// Registers the navigation components under their scene-data names.
#pragma once

namespace engine {

class Registry;

void register_navigation(Registry& r);

}  // namespace engine
