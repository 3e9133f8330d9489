// Destroys its object 2 seconds (scaled) after it is attached.
#pragma once
#include "core/engine.h"

namespace game {

class Distroy_Enemy : public engine::Component {
public:
    void remove();

    static void describe(engine::Describe<Distroy_Enemy>& d) { d.op("remove", &Distroy_Enemy::remove); }

private:
    void on_start() override;
};

}  // namespace game
