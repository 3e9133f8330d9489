// The scene effects and UI animation kit's components.
#pragma once

namespace engine {
class Registry;
}

namespace game {
void register_effects(engine::Registry& registry);
// Puts the kit's statics back to their start values (see ironwing::reset_statics).
void reset_effects_statics();
}  // namespace game
