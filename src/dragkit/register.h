// The touch-drag kit's components.
#pragma once

namespace engine {
class Registry;
}

namespace game {
void register_dragkit(engine::Registry& registry);
// Puts the kit's statics back to their start values (see ironwing::reset_statics).
void reset_dragkit_statics();
}  // namespace game
