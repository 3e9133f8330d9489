/*
 * Adds the hero's three component types to the given registry, each under a string equal to its
 * class name.
 */
#include "hero/register.h"

#include "core/registry.h"
#include "hero/animator_controler.h"
#include "hero/hero_camera.h"
#include "hero/hero_ctrl.h"

namespace game {

void register_hero(engine::Registry& registry) {
    registry.add<HeroCtrl>("HeroCtrl");
    registry.add<HeroCamera>("HeroCamera");
    registry.add<AnimatorControler>("AnimatorControler");
}

}  // namespace game
