/*
 * Enables the level buttons the store has opened and sends each press through one shared load().
 * The twelve lvl handlers differ just in the number they pass, which picks the scene and, for the
 * middle levels, the score seed. The back key and the back button share back().
 */
#include "frontend/LevelsScript.h"

#include <algorithm>
#include <string>

#include "frontend/AppConstants.h"
#include "frontend/Utils.h"
#include "frontend/child_required.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"
#include "ui/button.h"

namespace game {

void LevelsScript::describe(engine::Describe<LevelsScript>& d) {
    d.field("levels", &LevelsScript::levels).field("b", &LevelsScript::b);
    d.op("lvl1", &LevelsScript::lvl1).op("lvl2", &LevelsScript::lvl2).op("lvl3", &LevelsScript::lvl3);
    d.op("lvl4", &LevelsScript::lvl4).op("lvl5", &LevelsScript::lvl5).op("lvl6", &LevelsScript::lvl6);
    d.op("lvl7", &LevelsScript::lvl7).op("lvl8", &LevelsScript::lvl8).op("lvl9", &LevelsScript::lvl9);
    d.op("lvl10", &LevelsScript::lvl10).op("lvl11", &LevelsScript::lvl11).op("lvl12", &LevelsScript::lvl12);
    d.op("back", &LevelsScript::back);
}

void LevelsScript::on_start() {
    b = 0;
    const int last = std::min(engine().service<engine::StoredSettings>().get_int(AppConstants::OpenedLevels),
                              static_cast<int>(levels.size()) - 1);
    // The stored value is the last open index, counted from 0: a stored 4 enables the buttons of
    // levels 1 to 5. A negative value or an empty list enables none.
    for (int i = 0; i <= last; ++i) levels[i]->require_component<engine::Button>().interactable = true;
}

void LevelsScript::on_frame() {
    if (Utils::isBackKeyPressed(engine())) back();
}

// Level 5 loads "Level5" and stores the seed 4. If the "loading" child is missing, the exception
// comes after the load request but before the seed is stored.
void LevelsScript::load(int level) {
    engine().service<engine::SceneManager>().load_scene("Level" + std::to_string(level));
    child_required(object(), "loading").set_active(true);
    // The first and the two last levels keep whatever score seed is stored.
    if (level >= 2 && level <= 10)
        engine().service<engine::StoredSettings>().set_int(AppConstants::LevelScore, level - 1);
}

void LevelsScript::back() {
    engine().service<engine::SceneManager>().load_scene("MenuScene");
}

}  // namespace game
