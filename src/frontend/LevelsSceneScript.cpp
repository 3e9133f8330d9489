/*
 * Opens the stored number of mission buttons and starts the chosen mission after a delay. on_start
 * sets time, volume and buttons from the store and hides the ad banner. LoadLevels then shows the
 * loading screen, starts the delayed load and stores the mission, which is in place well before
 * "GamePlay" begins to load.
 */
#include "frontend/LevelsSceneScript.h"

#include <algorithm>
#include <string>

#include "ads/ad_requests.h"
#include "audio/audio.h"
#include "frontend/AppConstants.h"
#include "frontend/Utils.h"
#include "frontend/child_required.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"
#include "ui/button.h"
#include "ui/widgets.h"

namespace game {

void LevelsSceneScript::describe(engine::Describe<LevelsSceneScript>& d) {
    d.field("levels", &LevelsSceneScript::levels).field("Loading", &LevelsSceneScript::Loading);
    d.op("LoadLevels", &LevelsSceneScript::LoadLevels).op("Back", &LevelsSceneScript::Back);
}

void LevelsSceneScript::on_start() {
    time().set_time_scale(1);
    auto& store = engine().service<engine::StoredSettings>();
    // The stored value works as a mute flag: anything but 0 silences the listener.
    engine().service<engine::Audio>().set_listener_volume(store.get_int(AppConstants::SoundOn) != 0 ? 0.0f
                                                                                                    : 1.0f);
    // Never more buttons than the scene has, whatever the store holds.
    const int last = std::min(store.get_int(AppConstants::UnlockLevels), static_cast<int>(levels.size()) - 1);
    // `last` is an index and is included: a stored 3 with ten buttons opens 0 to 3, a stored 20 is
    // cut to 9, and an empty list gives -1, so nothing opens.
    for (int i = 0; i <= last; ++i) open(*levels[i]);
    AdRequests::HideBanner(engine());
}

// A button without its "Lock" child throws, which also ends on_start's loop and leaves the later
// buttons untouched.
void LevelsSceneScript::open(engine::GameObject& button) {
    button.require_component<engine::Button>().interactable = true;
    child_required(button, "Lock").require_component<engine::Image>().set_enabled(false);
}

void LevelsSceneScript::on_frame() {
    // The key goes to "MainMenu", while Back() goes to "MenuScene".
    if (Utils::isBackKeyPressed(engine())) engine().service<engine::SceneManager>().load_scene("MainMenu");
}

void LevelsSceneScript::LoadLevels(int Level) {
    Loading->set_active(true);
    start_routine(play_routine());
    auto& store = engine().service<engine::StoredSettings>();
    store.set_int(AppConstants::CurrentLevel, Level);
    log().info(std::to_string(store.get_int(AppConstants::CurrentLevel)));
}

engine::Routine LevelsSceneScript::play_routine() {
    co_await engine::wait_seconds(kLoadDelay);
    engine().service<engine::SceneManager>().load_scene("GamePlay");
}

void LevelsSceneScript::Back() {
    engine().service<engine::SceneManager>().load_scene("MenuScene");
}

}  // namespace game
