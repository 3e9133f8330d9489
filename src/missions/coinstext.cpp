/*
 * Turns a stored seed into a score at start, then writes that score to the widget every frame.
 */
#include "missions/coinstext.h"

#include <string>

#include "frontend/AppConstants.h"
#include "settings/stored_settings.h"

namespace game {

void coinstext::on_start() {
    int seed = engine().service<engine::StoredSettings>().get_int(AppConstants::LevelScore);
    // Seed 3 gives 3 * 100 + 400 = 700; the range runs from 500 to 1300.
    if (seed >= 1 && seed <= 9) currentscore = seed * 100 + 400;
}

void coinstext::on_frame() {
    totlescoretxt->text = std::to_string(currentscore);
}

}  // namespace game
