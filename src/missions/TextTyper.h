// The typewriter of the "Level1" ... "Level12" scene family: it picks the objective by the loaded
// scene's name and types it, every time it is enabled.
#pragma once
#include <string>
#include <string_view>

#include "audio/audio_source.h"
#include "core/engine.h"
#include "ui/widgets.h"

namespace game {

class TextTyper : public engine::Component {
public:
    float letterPause = 0.05f;                   // seconds of game time between letters
    engine::Ref<engine::GameObject> typeSound1;  // scene-set: its audio source plays the click
    engine::AssetPath typeClip;                  // scene-set: the click
    std::string message;                         // the text being typed
    engine::Ref<engine::Text> textComp;          // the text widget of its own object
    std::string objective_text;                  // the chosen objective

    // The objective of a scene of the family; null for any other scene.
    static const char* objective_for(std::string_view scene);

    void SetObjectiveText();

    static void describe(engine::Describe<TextTyper>& d) {
        d.field("letterPause", &TextTyper::letterPause)
            .field("typeSound1", &TextTyper::typeSound1)
            .field("typeClip", &TextTyper::typeClip)
            .field("message", &TextTyper::message)
            .field("objective_text", &TextTyper::objective_text);
        d.op("SetObjectiveText", &TextTyper::SetObjectiveText);
    }

private:
    void on_enabled() override;
    engine::Routine type_text();
};

}  // namespace game
