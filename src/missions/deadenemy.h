// Counts its enemy's death as one kill with the mission controller, once.
#pragma once
#include <cstdint>

#include "core/engine.h"
#include "missions/GAMEStates.h"

namespace game {

class deadenemy : public engine::Component {
public:
    engine::Ref<GAMEStates> states;  // scene-set: the mission controller
    int32_t a = 0;                   // 1 while counting, 2 once the kill is counted

    static void describe(engine::Describe<deadenemy>& d) {
        d.field("states", &deadenemy::states).field("a", &deadenemy::a);
    }

private:
    void on_start() override;
    void on_frame() override;
};

}  // namespace game
