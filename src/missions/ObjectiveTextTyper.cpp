/*
 * Captures the widget's text once at start, blanks the widget, then refills it one character per
 * wait from a routine.
 */
#include "missions/ObjectiveTextTyper.h"

namespace game {

void ObjectiveTextTyper::on_start() {
    textComp = &object().require_component<engine::Text>();
    engine::AudioSource* own = get_component<engine::AudioSource>();
    source = own ? own : &object().add_component<engine::AudioSource>();
    whatText = textComp->text;
    start_routine(type_letters());
}

engine::Routine ObjectiveTextTyper::type_letters() {
    textComp->text.clear();
    for (char c : whatText) {
        // A click that is still sounding is left to finish, so short pauses do not stack
        // overlapping clicks.
        if (!source->is_playing()) source->play_one_shot(clip);
        textComp->text += c;
        co_await engine::wait_seconds(letterSpeed);
    }
    log().info("objective typed: \"" + whatText + "\"");
}

}  // namespace game
