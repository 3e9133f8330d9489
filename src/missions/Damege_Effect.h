// Ends a damage flash: the image on its own object is switched off 3 seconds after the object comes
// up or the flash is started again. Showing the flash is the scene's business.
#pragma once
#include "core/engine.h"

namespace game {

class Damege_Effect : public engine::Component {
public:
    void Start_Damage_Effect();
    void Off();

    static void describe(engine::Describe<Damege_Effect>& d) {
        d.op("Start_Damage_Effect", &Damege_Effect::Start_Damage_Effect).op("Off", &Damege_Effect::Off);
    }

private:
    void on_enabled() override;
};

}  // namespace game
