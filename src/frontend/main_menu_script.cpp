/*
 * Runs the main menu with its sound switch, ad banner and delayed way to the level selection. The
 * sound choice is one stored integer, where 0 means audible; on_start and both sound handlers pass
 * it through show_sound(), which sets the two sound objects and the listener volume together.
 * play() shows the loading screen and leaves the scene change to a routine.
 */
#include "frontend/main_menu_script.h"

#include "ads/ad_requests.h"
#include "audio/audio.h"
#include "frontend/AppConstants.h"
#include "frontend/Utils.h"
#include "frontend/store_links.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"

namespace game {

main_menu_script::main_menu_script() : rateUrl(store_links::kRateUs), moreUrl(store_links::kDeveloper) {}

void main_menu_script::describe(engine::Describe<main_menu_script>& d) {
    d.field("SoundON", &main_menu_script::SoundON)
        .field("SoundOFF", &main_menu_script::SoundOFF)
        .field("Loading", &main_menu_script::Loading)
        .field("rateUrl", &main_menu_script::rateUrl)
        .field("moreUrl", &main_menu_script::moreUrl);
    d.op("play", &main_menu_script::play)
        .op("SoundOn", &main_menu_script::SoundOn)
        .op("SoundOFfBtn", &main_menu_script::SoundOFfBtn)
        .op("RateUS", &main_menu_script::RateUS)
        .op("more", &main_menu_script::more)
        .op("Exit", &main_menu_script::Exit);
}

void main_menu_script::on_start() {
    time().set_time_scale(1);
    // Any stored value but 0 counts as muted.
    show_sound(engine().service<engine::StoredSettings>().get_int(AppConstants::SoundOn) == 0);
    // The banner stays until something hides it; the mission selection does so in its own
    // on_start.
    AdRequests::ShowBanner(engine());
}

void main_menu_script::on_frame() {
    if (Utils::isBackKeyPressed(engine())) engine().app().quit();
}

// Exactly one of the two objects is active afterwards, so the visible one tells the current state.
void main_menu_script::show_sound(bool on) {
    SoundOFF->set_active(!on);
    SoundON->set_active(on);
    engine().service<engine::Audio>().set_listener_volume(on ? 1.0f : 0.0f);
}

void main_menu_script::play() {
    Loading->set_active(true);
    start_routine(play_routine());
    log().info("i am playin");
    // The routine's wait runs in scaled time, so it needs a scale of 1 to last three real seconds.
    time().set_time_scale(1);
}

// Each press runs its own routine, so two presses load twice; the second load replaces the first.
engine::Routine main_menu_script::play_routine() {
    co_await engine::wait_seconds(3);
    // The handle lives in the coroutine frame until the wait on it ends.
    engine::SceneLoad load = engine().service<engine::SceneManager>().load_scene_async("LevelsSelection");
    co_await load.wait();
}

// The handler is named for the state it leaves: pressing it mutes the game and stores 1, so the
// next start is silent too.
void main_menu_script::SoundOn() {
    show_sound(false);
    engine().service<engine::StoredSettings>().set_int(AppConstants::SoundOn, 1);
}

// The reverse: sound comes back and 0 is stored.
void main_menu_script::SoundOFfBtn() {
    show_sound(true);
    engine().service<engine::StoredSettings>().set_int(AppConstants::SoundOn, 0);
}

void main_menu_script::RateUS() {
    engine().app().open_url(rateUrl);
}
void main_menu_script::more() {
    engine().app().open_url(moreUrl);
}
void main_menu_script::Exit() {
    engine().app().quit();
}

}  // namespace game
