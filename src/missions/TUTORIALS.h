// A tutorial step: when its marker object (tag "COM1") enters the trigger volume, the marker is
// hidden and the step's panel and button come up in place of the previous guide.
#pragma once
#include "core/engine.h"

namespace game {

class TUTORIALS : public engine::Component {
public:
    // Scene-set: shown (POS, BTN, pANEL, g2) and hidden (g1) when the step is reached.
    engine::Ref<engine::GameObject> POS, BTN, pANEL, g1, g2;

    static void describe(engine::Describe<TUTORIALS>& d) {
        d.field("POS", &TUTORIALS::POS)
            .field("BTN", &TUTORIALS::BTN)
            .field("pANEL", &TUTORIALS::pANEL)
            .field("g1", &TUTORIALS::g1)
            .field("g2", &TUTORIALS::g2);
    }

private:
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
