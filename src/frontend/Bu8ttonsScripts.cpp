/*
 * Gives a menu's buttons their actions: each is a parameterless method that describe publishes by
 * name, and it passes the work to a service of the engine, such as scene loading or opening a
 * page. The actions shown here do not depend on each other or on any order.
 */
#include "frontend/Bu8ttonsScripts.h"

#include "audio/audio_source.h"
#include "frontend/store_links.h"
#include "scene/scene_manager.h"

namespace game {

// Defaults only: both addresses are also described as fields, so they can be set per instance.
Bu8ttonsScripts::Bu8ttonsScripts() : rateUrl(store_links::kRateUs), moreUrl(store_links::kDeveloper) {}

void Bu8ttonsScripts::describe(engine::Describe<Bu8ttonsScripts>& d) {
    d.field("typeSound2", &Bu8ttonsScripts::typeSound2)
        .field("typeClip1", &Bu8ttonsScripts::typeClip1)
        .field("rateUrl", &Bu8ttonsScripts::rateUrl)
        .field("moreUrl", &Bu8ttonsScripts::moreUrl)
        .field("a", &Bu8ttonsScripts::a);
    // A property rather than a field because isseat is not held per instance: both accessors
    // ignore the object, and a write through one component shows in all.
    d.property<bool>(
        "isseat", [](const Bu8ttonsScripts&) { return isseat; },
        [](Bu8ttonsScripts&, const bool& v) { isseat = v; });
    d.op("play", &Bu8ttonsScripts::play)
        .op("RateUs", &Bu8ttonsScripts::RateUs)
        .op("More", &Bu8ttonsScripts::More)
        .op("quit", &Bu8ttonsScripts::quit)
        .op("clickss", &Bu8ttonsScripts::clickss)
        .op("seatbtnclick", &Bu8ttonsScripts::seatbtnclick)
        .op("isaccelromter", &Bu8ttonsScripts::isaccelromter);
}

void Bu8ttonsScripts::on_start() {
    a = 0;
    // Resets the shared value, so any instance that starts clears it for the others as well.
    isseat = false;
}

void Bu8ttonsScripts::play() {
    engine().service<engine::SceneManager>().load_scene("CarSelection");
}
void Bu8ttonsScripts::RateUs() {
    engine().app().open_url(rateUrl);
}
void Bu8ttonsScripts::More() {
    engine().app().open_url(moreUrl);
}
void Bu8ttonsScripts::quit() {
    engine().app().quit();
}

void Bu8ttonsScripts::clickss() {
    // typeSound2 must be set and its object must carry an AudioSource before a button calls this.
    typeSound2->require_component<engine::AudioSource>().play_one_shot(typeClip1);
}

}  // namespace game
