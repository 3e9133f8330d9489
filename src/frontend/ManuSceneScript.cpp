/*
 * Serves a menu whose buttons load the level selection or open one of two web addresses, which
 * start from the shared store links.
 */
#include "frontend/ManuSceneScript.h"

#include "frontend/store_links.h"
#include "scene/scene_manager.h"

namespace game {

ManuSceneScript::ManuSceneScript() : rateUrl(store_links::kRateUs), moreUrl(store_links::kDeveloper) {}

void ManuSceneScript::describe(engine::Describe<ManuSceneScript>& d) {
    d.field("rateUrl", &ManuSceneScript::rateUrl).field("moreUrl", &ManuSceneScript::moreUrl);
    d.op("Play", &ManuSceneScript::Play)
        .op("rate", &ManuSceneScript::rate)
        .op("More", &ManuSceneScript::More)
        .op("back", &ManuSceneScript::back);
}

// The time scale outlasts a scene change unless something resets it, so the menu puts it back to
// normal before its scene runs.
void ManuSceneScript::on_start() {
    time().set_time_scale(1);
}

void ManuSceneScript::Play() {
    engine().service<engine::SceneManager>().load_scene("LevelsSelection");
}
void ManuSceneScript::rate() {
    engine().app().open_url(rateUrl);
}
void ManuSceneScript::More() {
    engine().app().open_url(moreUrl);
}

}  // namespace game
