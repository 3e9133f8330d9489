// Whether the widget it sits on is held down: true from the pointer going down on it to its release.
// Nothing in the game reads it yet.
#pragma once
#include "core/engine.h"

namespace game {

class ButtonPointer : public engine::Component {
public:
    bool pressing = false;

    static void describe(engine::Describe<ButtonPointer>& d) {
        d.field("pressing", &ButtonPointer::pressing);
    }

private:
    void on_pointer_down() override;
    void on_pointer_up() override;
};

}  // namespace game
