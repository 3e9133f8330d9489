// The hero on a mission: the hero scene of hero_scene.h inside a named scene, with a mission
// controller set up for mission 0 and wired to everything its completion, failure and car calls
// touch, the objects the rescue hooks drive, and trigger zones a test moves onto the hero. Stored
// settings live in the test helper's settings file.
#pragma once
#include <string>
#include <vector>

#include "hero_scene.h"
#include "missions/GAMEStates.h"
#include "settings/stored_settings.h"

namespace hero_test {

class MissionHeroScene {
public:
    // `scene` names the loaded scene (the finale hooks read it). Mission 0's target group holds
    // `checkpoints` parked checkpoint zones "CP1", "CP2" ...: while one is left the mission runs.
    explicit MissionHeroScene(const std::string& scene = "GamePlay", int checkpoints = 1);

    // A static trigger box, 2 m on a side, parked away from the hero.
    engine::GameObject& zone(const std::string& name, const std::string& tag,
                             engine::GameObject* parent = nullptr);
    // Moves the zone onto the hero / away again and runs to the end of the next physics step.
    void touch(engine::GameObject& zone);
    void leave(engine::GameObject& zone);

    int stored(const char* key) { return s.e().service<engine::StoredSettings>().get_int(key); }
    // How many log lines read exactly `text`.
    int lines(const std::string& text) const;
    // The error lines of the log, one per line.
    std::string errors() const;
    // The names of the active objects of a set, in set order.
    static std::string active_names(const std::vector<engine::GameObject*>& set);

    HeroScene s;
    game::GAMEStates* states = nullptr;
    engine::GameObject *controller, *targets, *hud, *map, *completePanel, *failedPanel;
    std::vector<engine::GameObject*> flying, car, checkpoints;
    engine::GameObject* carBody;
    // The rescue: an animator of its own for `anim`, the patients, buttons, ambulance, finale props.
    engine::Animator* rig = nullptr;
    engine::GameObject *girlout, *girlin, *pickupbtn, *flybtn, *amblunce, *particle;
    engine::GameObject *girlFinal, *rescued, *injured, *cameraGirl, *level;

private:
    engine::GameObject& make(const std::string& name, engine::GameObject* parent = nullptr,
                             bool active = true);
    void build_controller();
    void build_rescue();
};

}  // namespace hero_test
