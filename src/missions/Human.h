// Hit reactions of people and robots (Human) and of zombies (Zoombie): a hit sets them alight, stops
// them, and takes them away 5 seconds after the first hit. A person's object is destroyed (it
// leaves its target group); a zombie's is only hidden (it stays in its group).
#pragma once
#include <string>

#include "core/engine.h"

namespace game {

class Human : public engine::Component {
public:
    std::string idle_Ani = "idle";                  // state played by a walker that is stopped
    bool HasAnimator = false;                       // scene-set: plays "Idle" and keeps its walker
    engine::Ref<engine::GameObject> Fire_partical;  // scene-set: shown on the first hit

    void Fire_On();
    void Off();

    static void describe(engine::Describe<Human>& d) {
        d.field("idle_Ani", &Human::idle_Ani)
            .field("HasAnimator", &Human::HasAnimator)
            .field("Fire_partical", &Human::Fire_partical);
        d.op("Fire_On", &Human::Fire_On).op("Off", &Human::Off);
    }
};

class Zoombie : public engine::Component {
public:
    void Fire_On();
    void Off();

    static void describe(engine::Describe<Zoombie>& d) {
        d.op("Fire_On", &Zoombie::Fire_On).op("Off", &Zoombie::Off);
    }
};

}  // namespace game
