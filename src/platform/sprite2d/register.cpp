/*
 * Adds the sprite components to the registry it is given, each under a string equal to its class
 * name.
 */
#include "sprite2d/register.h"

#include "core/engine.h"
#include "sprite2d/sprite.h"
#include "sprite2d/sprite_animator.h"
#include "sprite2d/ui_item.h"

namespace engine {

void register_sprite2d(Registry& registry) {
    registry.add<Sprite>("Sprite");
    registry.add<SpriteAnimator>("SpriteAnimator");
    registry.add<UIItem>("UIItem");
}

}  // namespace engine
