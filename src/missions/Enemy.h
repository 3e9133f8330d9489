// A melee enemy of a target group: once its health is down to 1 it is marked for removal
// (Distroy_Enemy), so it leaves the group and the mission controller can see the group empty.
#pragma once
#include "core/engine.h"

namespace game {

class Enemy : public engine::Component {
public:
    static void describe(engine::Describe<Enemy>&) {}

private:
    void on_frame() override;
};

}  // namespace game
