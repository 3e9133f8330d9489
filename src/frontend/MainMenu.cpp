/*
 * Runs the animated menu: on_start finds the title and buttons by name, applies the stored sound
 * choice, then starts the intro routine that moves them into place. set_music() keeps the audio
 * source and the sound button's picture in step, both at the start and on each toggle. The lookups
 * have to come first, because set_music() and the intro use the references they fill.
 */
#include "frontend/MainMenu.h"

#include <utility>

#include "audio/audio_source.h"
#include "frontend/AppConstants.h"
#include "frontend/store_links.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"
#include "sprite2d/sprite.h"
#include "tween/tween.h"

namespace game {

// Both addresses start from the shared store links; describe() registers them as fields.
MainMenu::MainMenu() : more_Fun(store_links::kDeveloper), rate_Us(store_links::kRateUs) {}

void MainMenu::describe(engine::Describe<MainMenu>& d) {
    d.field("more_Fun", &MainMenu::more_Fun).field("rate_Us", &MainMenu::rate_Us);
    d.field("title", &MainMenu::title)
        .field("btn_Play", &MainMenu::btn_Play)
        .field("btn_more_Fun", &MainMenu::btn_more_Fun)
        .field("btn_rate_Us", &MainMenu::btn_rate_Us)
        .field("btn_Exit", &MainMenu::btn_Exit)
        .field("btn_Sound", &MainMenu::btn_Sound);
    d.op("Play", &MainMenu::Play)
        .op("Rate_Us", &MainMenu::Rate_Us)
        .op("More_Fun", &MainMenu::More_Fun)
        .op("Exit", &MainMenu::Exit)
        .op("Sound_On_Off", &MainMenu::Sound_On_Off);
}

void MainMenu::on_start() {
    auto& e = engine();
    title = e.find("Title");
    btn_Play = e.find("Btn_Play");
    btn_more_Fun = e.find("Btn_More_Fun");
    btn_rate_Us = e.find("Btn_Rate_Us");
    btn_Exit = e.find("Btn_Exit");
    btn_Sound = e.find("Btn_Sound");
    // With nothing stored yet the music counts as on. This needs btn_Sound, found just above.
    set_music(e.service<engine::StoredSettings>().get_bool(AppConstants::Sound, true));
    start_routine(intro());
}

void MainMenu::set_music(bool on) {
    auto& music = require_component<engine::AudioSource>();
    if (on)
        music.play();
    else
        music.stop();
    // The picture shows the current state, not what a press would do: "on" while the music plays.
    btn_Sound->require_component<engine::Sprite>().set_sprite(engine::AssetPath{kResources},
                                                              on ? "on" : "off");
}

// Counted from the title's tween, the buttons start at 0.3, 0.6, 0.9, 1.2 and 1.5 s. The title
// takes 0.5 s, so it is still growing or shrinking when the first button sets off.
engine::Routine MainMenu::intro() {
    using engine::tween::move_to;
    co_await engine::wait_seconds(0);
    engine::tween::scale_to(*title, {{"x", 0.8f}, {"y", 0.8f}, {"time", 0.5f}, {"easeType", "easeOutBack"}});
    co_await engine::wait_seconds(0.3);
    // Pairs each button with its marker in order of appearance. The pointers lead to this
    // component's own members and are used again after each wait.
    const std::pair<engine::Ref<engine::GameObject>*, const char*> slides[] = {{&btn_Play, "p1"},
                                                                               {&btn_more_Fun, "p2"},
                                                                               {&btn_rate_Us, "p3"},
                                                                               {&btn_Exit, "p4"},
                                                                               {&btn_Sound, "p5"}};
    for (auto [button, marker] : slides) {
        // The marker is looked up when its button's turn comes, so a missing one stops the intro
        // there, with the earlier buttons already sent off.
        move_to(**button,
                {{"position", engine().find_required(marker)}, {"time", 0.3f}, {"easeType", "easeOutBack"}});
        co_await engine::wait_seconds(0.3);
    }
}

// The stored flag, not the audio source, decides the direction: if it reads true, the music stops
// and false is stored. On a first press with nothing stored the default true gives the same
// result.
void MainMenu::Sound_On_Off() {
    auto& store = engine().service<engine::StoredSettings>();
    const bool on = store.get_bool(AppConstants::Sound, true);
    set_music(!on);
    store.set_bool(AppConstants::Sound, !on);
}

void MainMenu::Play() {
    engine().service<engine::SceneManager>().load_scene("Level_Selection");
}
void MainMenu::Rate_Us() {
    engine().app().open_url(rate_Us);
}
void MainMenu::More_Fun() {
    engine().app().open_url(more_Fun);
}
void MainMenu::Exit() {
    engine().app().quit();
}

}  // namespace game
