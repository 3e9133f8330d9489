#include "missions/ShotProjectile.h"

#include "physics/body.h"
#include "scene/scene_manager.h"

namespace game {

void ShotProjectile::fire() {
    // A template with errors is already reported by the scene manager; nothing is launched.
    engine::GameObject* shot = engine().service<engine::SceneManager>().load_template(projectile.path);
    if (!shot) return;
    engine::GameObject& copy = engine().instantiate(*shot, object().position(), object().rotation());
    copy.require_component<engine::Body>().velocity = object().forward() * speed;
}

}  // namespace game
