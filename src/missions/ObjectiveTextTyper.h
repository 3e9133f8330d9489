// Types the mission's objective letter by letter with a key click. The scene data creates it
// disabled; the mission controller writes the objective into the text widget and then enables it,
// so the typer reads the mission's text, not the scene's placeholder.
#pragma once
#include <string>

#include "audio/audio_source.h"
#include "core/engine.h"
#include "ui/widgets.h"

namespace game {

class ObjectiveTextTyper : public engine::Component {
public:
    engine::Ref<engine::Text> textComp;  // the text widget of its own object
    std::string whatText;                // the whole objective, taken from the widget
    engine::Ref<engine::AudioSource> source;
    engine::AssetPath clip;     // scene-set: the key click
    float letterSpeed = 0.05f;  // seconds of game time between letters

    static void describe(engine::Describe<ObjectiveTextTyper>& d) {
        d.field("clip", &ObjectiveTextTyper::clip)
            .field("letterSpeed", &ObjectiveTextTyper::letterSpeed)
            .field("whatText", &ObjectiveTextTyper::whatText);
    }

private:
    void on_start() override;
    engine::Routine type_letters();
};

}  // namespace game
