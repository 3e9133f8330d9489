// The splash timer: three seconds of game time after the splash starts, the main menu loads.
#pragma once
#include "core/engine.h"

namespace game {

class asdf : public engine::Component {
public:
    static constexpr float kDelay = 3;  // seconds of scaled time

    void ok();

    static void describe(engine::Describe<asdf>& d) { d.op("ok", &asdf::ok); }

private:
    void on_start() override { invoke("ok", kDelay); }
};

}  // namespace game
