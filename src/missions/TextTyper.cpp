/*
 * Chooses an objective from a fixed table and types it into the object's text widget. Enabling the
 * component calls SetObjectiveText, which looks up the current scene's name and starts the typing
 * routine. The routine copies the chosen text, clears the widget and adds one character per pause.
 */
#include "missions/TextTyper.h"

#include <string>

namespace game {

namespace {
struct SceneObjective {
    const char* scene;
    const char* objective;  // the blanks at the ends and the doubled ones are part of the texts
};
constexpr SceneObjective kObjectives[] = {
    {"Level1", "tutorial level! here you have to head shot an enemy moving from one end to another."},
    {"Level2", " Here you have to rescue a person got hit by a car."},
    {"Level3",
     "In this level you have to fly from place to place and have to treat at least 1 person who are dying of "
     "sun "
     "stroke ."},
    {"Level4", "Saving 1 person near buses which are on fire"},
    {"Level5", "Rescuing a person from rooftop and traffic savior"},
    {"Level6", "Here you have to rescue a person got hit by a car in a limited time"},
    {"Level7", "In this level you have treat at least 1 person who are dying of sun stroke "},
    {"Level8", "Saving 1 person near 2  buses which are on fire"},
    {"Level9", "Taking some patients to the hospital in a certain time"},
    {"Level10", " Here you have to rescue a person caught by an accident  "},
    {"Level11", "shoot 2 stick man running in the streets in a limmited time"},
    {"Level12",
     "stickman sitting near the car to set up bomb   you have to shoot before he gets in the car and runs "
     "away  "},
};
}  // namespace

// The whole name must match, so "Level1" does not pick up "Level10". The result points at a string
// literal and stays valid for the program's life.
const char* TextTyper::objective_for(std::string_view scene) {
    for (const SceneObjective& o : kObjectives)
        if (scene == o.scene) return o.objective;
    return nullptr;
}

void TextTyper::on_enabled() {
    SetObjectiveText();
}

void TextTyper::SetObjectiveText() {
    // A scene outside the table keeps the objective_text it already has, for instance one set in
    // the scene data.
    if (const char* chosen = objective_for(engine().scene_name())) objective_text = chosen;
    start_routine(type_text());
}

engine::Routine TextTyper::type_text() {
    textComp = &object().require_component<engine::Text>();
    message = objective_text;
    textComp->text.clear();
    // A copy: a later enabling rewrites `message` while this routine is still typing.
    const std::string letters = message;
    for (char c : letters) {
        log().info(std::string(1, c));
        engine::AudioSource& click = typeSound1->require_component<engine::AudioSource>();
        // The click is started again only once the last one has ended, so it may sound less often
        // than letters appear.
        if (!click.is_playing()) click.play_one_shot(typeClip);
        textComp->text += c;
        log().info("number of times");
        // At the default 0.05 seconds, the 44 characters of the "Level4" text take about 2.2
        // seconds.
        co_await engine::wait_seconds(letterPause);
    }
}

}  // namespace game
