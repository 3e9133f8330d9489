// The scene effects and UI animation kit's components.
#pragma once

namespace engine {
class Registry;
}

namespace game {
void register_effects(engine::Registry& registry);
}
