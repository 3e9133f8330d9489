/*
 * Spawns the environment template at creation, then at start applies the Sound setting to its
 * audio source and hides the laser origin, which Laser_On and Laser_Off switch afterwards. While
 * gameStop is clear, each frame writes time scale 1; Show_Pause_Panel sets that flag and Resume
 * clears it.
 */
#include "missions/GamePlay.h"

#include "audio/audio_source.h"
#include "frontend/AppConstants.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"

namespace game {

void GamePlay::on_created() {
    if (!envorbool) {
        log().info("Take a chill pill");
        return;
    }
    // A template with errors is already reported by the scene manager; there is nothing to spawn.
    if (engine::GameObject* environment =
            engine().service<engine::SceneManager>().load_template(Environment.path))
        engine().instantiate(*environment);
}

void GamePlay::on_start() {
    gameStop = false;
    // With no stored setting, sound counts as on.
    if (!engine().service<engine::StoredSettings>().get_bool(AppConstants::Sound, true))
        require_component<engine::AudioSource>().stop();
    if (brawlTrue) {
        log().info("GamePlay: on-foot scene, no laser origin");
        return;
    }
    // Like the on-foot case, this returns before the lookup, so Origin keeps the value scene data
    // gave it.
    if (DependOn_Enemy) return;
    Origin = &engine().find_required("origin");
    Origin->set_active(false);
}

void GamePlay::on_frame() {
    if (!gameStop) engine().time().set_time_scale(1);
}

void GamePlay::Laser_On() {
    engine().find_required("Btn_Eye").require_component<engine::AudioSource>().play();
    Origin->set_active(true);
}

void GamePlay::Laser_Off() {
    Origin->set_active(false);
}

void GamePlay::Show_Pause_Panel() {
    Panel_Show = true;
    gameStop = true;
    log().info("pause ey yaaaa");
}

void GamePlay::Resume() {
    Panel_Show = false;
    gameStop = false;
}

}  // namespace game
