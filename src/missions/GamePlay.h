// The gameplay scene's own switches: the environment spawn, the music switch and the laser origin.
#pragma once
#include "core/engine.h"
#include "core/field_types.h"

namespace game {

class GamePlay : public engine::Component {
public:
    // --- Scene-set ---
    engine::AssetPath Environment;  // spawned at creation when envorbool is set
    bool envorbool = false;
    bool brawlTrue = false;       // an on-foot scene: no laser origin
    bool DependOn_Enemy = false;  // the laser origin is not this component's business

    // --- Run-time ---
    engine::Ref<engine::GameObject> Origin;  // the laser origin, the object named "origin"
    bool gameStop = false;                   // while set, this component leaves the time scale alone
    bool Panel_Show = false;

    void Laser_On();
    void Laser_Off();
    void Show_Pause_Panel();
    void Resume();

    static void describe(engine::Describe<GamePlay>& d) {
        d.field("Environment", &GamePlay::Environment)
            .field("envorbool", &GamePlay::envorbool)
            .field("brawlTrue", &GamePlay::brawlTrue)
            .field("DependOn_Enemy", &GamePlay::DependOn_Enemy)
            .field("Origin", &GamePlay::Origin)
            .field("gameStop", &GamePlay::gameStop)
            .field("Panel_Show", &GamePlay::Panel_Show);
        d.op("Laser_On", &GamePlay::Laser_On)
            .op("Laser_Off", &GamePlay::Laser_Off)
            .op("Show_Pause_Panel", &GamePlay::Show_Pause_Panel)
            .op("Resume", &GamePlay::Resume);
    }

private:
    void on_created() override;
    void on_start() override;
    void on_frame() override;
};

}  // namespace game
