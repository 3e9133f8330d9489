// The mission clock: counts the mission's seconds down on screen and fails the mission at zero.
// It sits on the mission controller's object; the objective panel's handler keeps it disabled until
// the player confirms the objective, and the controller writes `time` before the first frame.
#pragma once
#include "core/engine.h"
#include "ui/widgets.h"

namespace game {

class timerscriptt : public engine::Component {
public:
    engine::Ref<engine::Text> timetext;  // scene-set: where the clock is shown
    float time = 0;                      // seconds left

    // "MM:SS" of whole seconds, each part at least two digits ("100:00" past 99 minutes).
    static std::string format_clock(float seconds);

    static void describe(engine::Describe<timerscriptt>& d) {
        d.field("timetext", &timerscriptt::timetext).field("time", &timerscriptt::time);
    }

private:
    void on_frame() override;
    bool reported_ = false;  // the clock fails the mission once, then stays silent
};

}  // namespace game
