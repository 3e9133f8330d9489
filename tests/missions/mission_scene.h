// A gameplay scene built in code, shaped like data/scenes/GamePlay.json but small: every object the
// mission controller is wired to, ten mission groups whose target groups hold two targets each, and
// ten spawn points at (N, 0, 10 N). Adverts are requested of a scene without an ad manager, so each
// request is one warning naming it ("ads: HideBanner not served ..."), in order. Stored settings (in the
// test helper's settings file) are preset before anything is created.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_source.h"
#include "missions/ButtonsRaycasting.h"
#include "missions/GAMEStates.h"
#include "missions/ObjectiveTextTyper.h"
#include "missions/timerscriptt.h"
#include "settings/stored_settings.h"
#include "support/test_engine.h"
#include "ui/widgets.h"

namespace missions_test {

using Stored = std::initializer_list<std::pair<const char*, int>>;

class MissionScene {
public:
    explicit MissionScene(Stored stored, int targets_per_group = 2);

    engine::Engine& e() { return *eng; }
    engine::StoredSettings& settings() { return eng->service<engine::StoredSettings>(); }
    int stored(const char* key) { return settings().get_int(key); }
    void frames(int n) { eng->run_frames(n); }
    float listener_volume();
    int canvas_order();
    engine::GameObject& target_group(int mission) { return *levels->child(mission)->child(1); }
    // The names of the objects of a set that are active, in set order.
    static std::string active_names(const std::vector<engine::GameObject*>& set);

    iwtest::TestEngine eng;
    engine::GameObject *controller, *objective, *panel, *levels, *spawns, *traffic, *player;
    engine::GameObject *hud, *map, *flyingUI, *brawlUI, *failedPanel, *pausePanel, *completePanel;
    engine::GameObject *carBody, *fighterBody;
    std::vector<engine::GameObject*> flying, car, fighting;
    game::GAMEStates* states;
    game::timerscriptt* clock;
    game::ButtonsRaycasting* buttons;
    game::ObjectiveTextTyper* typer;
    engine::Text *objectiveText, *clockText;

private:
    engine::GameObject& make(const std::string& name, engine::GameObject* parent = nullptr,
                             bool active = true);
};

}  // namespace missions_test
