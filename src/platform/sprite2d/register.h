// The sprite toolkit's components: Sprite, SpriteAnimator, UIItem.
#pragma once

namespace engine {
class Registry;
void register_sprite2d(Registry& registry);
}  // namespace engine
