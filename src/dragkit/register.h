// The touch-drag kit's components.
#pragma once

namespace engine {
class Registry;
}

namespace game {
void register_dragkit(engine::Registry& registry);
}
