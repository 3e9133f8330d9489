// Components the mission scenes carry for their data only: they hold values other scripts or the
// scene read, and do nothing on their own.
#pragma once
#include "core/engine.h"

namespace game {

class Player : public engine::Component {
public:
    float health = 0;
    float current_Health = 0;

    static void describe(engine::Describe<Player>& d) {
        d.field("health", &Player::health).field("current_Health", &Player::current_Health);
    }
};

class Projectile : public engine::Component {
public:
    static void describe(engine::Describe<Projectile>&) {}
};

class FireAndDestroy : public engine::Component {
public:
    static void describe(engine::Describe<FireAndDestroy>&) {}
};

class Spawn_Health : public engine::Component {
public:
    bool H = false;

    static void describe(engine::Describe<Spawn_Health>& d) { d.field("H", &Spawn_Health::H); }
};

// Remembers the gameplay scene's "GamePlay" object. Reaching "End_Point" means nothing to it yet.
class Super_Man : public engine::Component {
public:
    engine::Ref<engine::GameObject> gameplay;  // the object named "GamePlay", found before the first frame

    static void describe(engine::Describe<Super_Man>& d) { d.field("gameplay", &Super_Man::gameplay); }

private:
    void on_start() override;
};

}  // namespace game
