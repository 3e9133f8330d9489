/*
 * Loads "MenuScene" when the timer started in on_start calls ok().
 */
#include "frontend/asdf.h"

#include "scene/scene_manager.h"

namespace game {

void asdf::ok() {
    engine().service<engine::SceneManager>().load_scene("MenuScene");
}

}  // namespace game
