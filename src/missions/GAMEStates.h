// The mission controller of the gameplay scene. It reads the mission number at creation, sets the
// mission up before the first frame (objective, clock, mission group, player, control set), switches
// the controls when the objective is confirmed, holds the game while a panel is up and ends the
// mission: every other mission script reports here by direct calls, finding this object by its tag
// "st".
#pragma once
#include <cstdint>
#include <vector>

#include "core/engine.h"

namespace game {

class GAMEStates : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // --- Scene-set ---
    ObjectRef HudManager;                     // carries the HUD marker manager; hidden while a panel is up
    std::vector<ObjectRef> FlyingControls;    // control sets, switched in array order
    std::vector<ObjectRef> CarControls;       // element 1: the player car's root (first child: the body)
    std::vector<ObjectRef> FightingControls;  // element 1: the fighter's root (first child: the body)
    ObjectRef PlayerMap;                      // carries the minimap
    ObjectRef ObjectiveText;                  // the objective's text widget and its ObjectiveTextTyper
    ObjectRef Levels;         // child N: mission N's group; child 1 of a group: its target group
    ObjectRef PlayerPostion;  // child N: mission N's spawn point
    ObjectRef Traffic;        // the city traffic, started when the objective is confirmed
    ObjectRef BrawlUI;        // the melee controller's on-screen UI
    ObjectRef FlyingUI;       // carries the flying HUD's canvas: order 200 under a panel, 100 in play
    ObjectRef failed, pause, complete;  // the panels

    // --- Run-time ---
    int32_t CurrentLevel = 0;
    ObjectRef Enemy;       // the current target group
    ObjectRef Player;      // the active object named "Player" when last looked up
    bool Time0 = false;    // hold flag: while set the time scale is 0 (scene data may preset it)
    bool checkAM = false;  // the target-group check completes the mission once
    // One kill tally for every controller of the run; never reset.
    static inline int32_t killedEnimies = 0;

    // --- Operations ---
    void enemydead();
    void isfinish();
    void MissionOver();
    void GamePause();
    void Resume();
    void ObjectiveOkeyButton();
    void ShowflyingControls();
    void HideflyingControls();
    void ShowCarControls();
    void HideCarControls();
    void ShowFightingControls();
    void HideFightingControls();
    void SetCarToMap();
    void SetBrawlPlayerToMap();
    void All_Enemeies_Killed();

    static void describe(engine::Describe<GAMEStates>& d);

private:
    void on_created() override;
    void on_start() override;
    void on_frame() override;

    void set_up_mission(int mission);
    void confirm_car_mission();
    void confirm_fighting_mission();
    void find_player();
    void move_player_to_spawn();
    void move_fighter_to_spawn();
    void point_hud_at_player();
    void set_flying_canvas_order(int order);
    void set_listener_volume(float volume);
    void follow_on_map(std::vector<ObjectRef>& set);
    static void set_active_all(std::vector<ObjectRef>& set, bool active);
};

}  // namespace game
