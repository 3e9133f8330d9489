#include "scene/register.h"

namespace engine {

void register_scene(Registry&) {}

}  // namespace engine
