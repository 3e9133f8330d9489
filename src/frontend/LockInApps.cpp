/*
 * Writes the default flags once per store and marks them as written, so later starts leave the
 * player's progress alone.
 */
#include "frontend/LockInApps.h"

#include "frontend/AppConstants.h"
#include "settings/stored_settings.h"

namespace game {

void LockInApps::on_start() {
    auto& store = engine().service<engine::StoredSettings>();
    // Despite its name, the key reads true once the defaults exist. Without this return each start
    // would lock everything again and turn the sound back on.
    if (store.get_bool(AppConstants::IS_FIRST_TIME, false)) return;
    for (const char* key : {AppConstants::Car2, AppConstants::Car3, AppConstants::Car4, AppConstants::Level2,
                            AppConstants::Level3, AppConstants::Level4, AppConstants::Level5,
                            AppConstants::Level6, AppConstants::Level7, AppConstants::Level8,
                            AppConstants::Level9, AppConstants::Level10, AppConstants::Sound})
        store.set_bool(key, true);
    // Written last: a run that stops half-way writes the defaults again next time.
    store.set_bool(AppConstants::IS_FIRST_TIME, true);
}

}  // namespace game
