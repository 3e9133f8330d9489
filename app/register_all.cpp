#include "register_all.h"

namespace ironwing {

void register_all(engine::Registry& registry) {
    (void)registry;
}

}  // namespace ironwing
