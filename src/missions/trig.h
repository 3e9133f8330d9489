// Swaps the guide arrows once a patient (tag "Patients") is brought into its trigger volume.
#pragma once
#include "core/engine.h"

namespace game {

class trig : public engine::Component {
public:
    engine::Ref<engine::GameObject> arrow1, arrow2;  // scene-set: the arrow to hide, the one to show

    static void describe(engine::Describe<trig>& d) {
        d.field("arrow1", &trig::arrow1).field("arrow2", &trig::arrow2);
    }

private:
    void on_trigger_enter(engine::Collider& other) override;
};

}  // namespace game
