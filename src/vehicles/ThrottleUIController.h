// Pedal buttons: while the widget is held, `input` rises at `sensitivity` per second to 1; released,
// it falls back to 0 at the same rate. Whoever drives reads `input`. ThrottleUIController writes "low"
// and "above" as the value meets its bounds; ThrottleUIController1 is the same pedal, silent.
#pragma once
#include "core/engine.h"
#include "core/routine.h"

namespace game {

class PedalButton : public engine::Component {
public:
    float input = 0;        // 0..1
    float sensitivity = 5;  // change of `input` per second
    bool pressing = false;  // the widget is held

    template <class T>
    static void describe_pedal(engine::Describe<T>& d) {
        d.field("input", &T::input).field("sensitivity", &T::sensitivity).field("pressing", &T::pressing);
    }

protected:
    PedalButton(float wait_seconds, bool logs) : wait_(wait_seconds), logs_(logs) {}

private:
    void on_pointer_down() override;
    void on_pointer_up() override;
    void on_frame() override;
    engine::Routine wait_after_press();

    float wait_;
    bool logs_;
};

class ThrottleUIController : public PedalButton {
public:
    ThrottleUIController() : PedalButton(5, true) {}
    static void describe(engine::Describe<ThrottleUIController>& d) { describe_pedal(d); }
};

class ThrottleUIController1 : public PedalButton {
public:
    ThrottleUIController1() : PedalButton(3, false) {}
    static void describe(engine::Describe<ThrottleUIController1>& d) { describe_pedal(d); }
};

}  // namespace game
