#include "adnet/register.h"

namespace engine {

void register_adnet(Registry&) {}

}  // namespace engine
