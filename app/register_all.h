// The one place that knows every subsystem: each exposes register_<subsystem>(Registry&).
#pragma once
#include "core/registry.h"

namespace ironwing {

void register_all(engine::Registry& registry);

}  // namespace ironwing
