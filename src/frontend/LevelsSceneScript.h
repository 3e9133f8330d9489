// The mission selection of "LevelsSelection": missions 0 up to "UnlockLevels" are open; choosing one
// stores it in "CurrentLevel" at once and loads "GamePlay" behind the loading screen 2.5 s later.
#pragma once
#include <vector>

#include "core/engine.h"

namespace game {

class LevelsSceneScript : public engine::Component {
public:
    static constexpr float kLoadDelay = 2.5f;  // seconds of scaled time

    // Scene-set: element N is mission N's button; each has a child "Lock" with the padlock image.
    std::vector<engine::Ref<engine::GameObject>> levels;
    engine::Ref<engine::GameObject> Loading;  // scene-set: the loading screen

    void LoadLevels(int Level);
    void Back();

    static void describe(engine::Describe<LevelsSceneScript>& d);

private:
    void on_start() override;
    void on_frame() override;
    engine::Routine play_routine();
    void open(engine::GameObject& button);
};

}  // namespace game
