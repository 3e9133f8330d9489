/*
 * Turns panel button presses into calls on the GAMEStates of the same object, which holds the game
 * and switches the controls. The mission clock is disabled at start and Ok enables it. The three
 * ways out share leave_to, which resets the time scale before it loads the scene.
 */
#include "missions/ButtonsRaycasting.h"

#include "missions/GAMEStates.h"
#include "missions/timerscriptt.h"
#include "scene/scene_manager.h"

namespace game {

void ButtonsRaycasting::on_start() {
    timer->require_component<timerscriptt>().set_enabled(false);
}

void ButtonsRaycasting::Ok() {
    panel->set_active(false);
    GAMEStates& controller = object().require_component<GAMEStates>();
    // GAMEStates turns Time0 into the time scale every frame, so clearing it lets the game run.
    controller.Time0 = false;
    timer->require_component<timerscriptt>().set_enabled(true);
    controller.ObjectiveOkeyButton();
}

void ButtonsRaycasting::Pause() {
    object().require_component<GAMEStates>().GamePause();
}
void ButtonsRaycasting::Resume() {
    object().require_component<GAMEStates>().Resume();
}

// The panels are up with the game held at time scale 0; the next scene must not start frozen.
void ButtonsRaycasting::leave_to(const char* scene) {
    engine().time().set_time_scale(1);
    engine().service<engine::SceneManager>().load_scene(scene);
}

void ButtonsRaycasting::Restart() {
    leave_to("LevelsSelection");
}
void ButtonsRaycasting::Menuscene() {
    leave_to("MenuScene");
}
void ButtonsRaycasting::Next() {
    leave_to("LevelsSelection");
}

void ButtonsRaycasting::clickss() {
    typeSound2->require_component<engine::AudioSource>().play_one_shot(typeClip1);
}

}  // namespace game
