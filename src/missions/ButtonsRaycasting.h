// The handlers of the gameplay scene's panels: the objective panel's OK, pause and resume, and the
// way out of a finished mission. It sits on the mission controller's object and keeps the mission
// clock still until the objective is confirmed.
#pragma once
#include "audio/audio_source.h"
#include "core/engine.h"

namespace game {

class ButtonsRaycasting : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;       // the objective panel
    engine::Ref<engine::GameObject> timer;       // carries the mission clock
    engine::Ref<engine::GameObject> typeSound2;  // its audio source plays the click
    engine::AssetPath typeClip1;                 // the click

    void Ok();
    void Pause();
    void Resume();
    void Restart();
    void Menuscene();
    void Next();
    void clickss();

    static void describe(engine::Describe<ButtonsRaycasting>& d) {
        d.field("panel", &ButtonsRaycasting::panel)
            .field("timer", &ButtonsRaycasting::timer)
            .field("typeSound2", &ButtonsRaycasting::typeSound2)
            .field("typeClip1", &ButtonsRaycasting::typeClip1);
        d.op("Ok", &ButtonsRaycasting::Ok)
            .op("Pause", &ButtonsRaycasting::Pause)
            .op("Resume", &ButtonsRaycasting::Resume)
            .op("Restart", &ButtonsRaycasting::Restart)
            .op("Menuscene", &ButtonsRaycasting::Menuscene)
            .op("Next", &ButtonsRaycasting::Next)
            .op("clickss", &ButtonsRaycasting::clickss);
    }

private:
    void on_start() override;
    void leave_to(const char* scene);
};

}  // namespace game
