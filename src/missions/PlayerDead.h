// The on-foot fighter's end: the mission fails 2 seconds after the fighter goes down, or at once when
// the fighter walks into a failure zone (tag "Finish").
#pragma once
#include "core/engine.h"

namespace game {

class PlayerDead : public engine::Component {
public:
    engine::Ref<engine::GameObject> Gamestates;  // scene-set: the object carrying the mission controller

    void gameover();

    static void describe(engine::Describe<PlayerDead>& d) {
        d.field("Gamestates", &PlayerDead::Gamestates).op("gameover", &PlayerDead::gameover);
    }

private:
    void on_frame() override;
    void on_trigger_enter(engine::Collider& other) override;
    bool scheduled_ = false;  // a fighter that stays down fails the mission once, not once a frame
};

}  // namespace game
