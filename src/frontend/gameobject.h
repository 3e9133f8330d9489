// A splash picture that takes itself away six seconds of game time after its scene starts.
#pragma once
#include "core/engine.h"

namespace game {

class gameobject : public engine::Component {
public:
    static constexpr float kDelay = 6;  // seconds of scaled time

    void image();

    static void describe(engine::Describe<gameobject>& d) { d.op("image", &gameobject::image); }

private:
    void on_start() override;
};

}  // namespace game
