/*
 * Registers nothing; the cast to void marks the parameter as deliberately unused.
 */
#include "tween/register.h"

#include "core/registry.h"

namespace engine {

void register_tween(Registry& registry) {
    (void)registry;
}

}  // namespace engine
