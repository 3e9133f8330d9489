// What every test relies on: a test engine starts from the statics of a fresh process and keeps its
// stored settings in a folder of its own, never in the user's data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dragkit/plain_tools.h"
#include "effects/ambient_motion.h"
#include "frontend/CarSelection.h"
#include "frontend/GameManager.h"
#include "missions/GAMEStates.h"
#include "settings/settings.h"
#include "settings/stored_settings.h"
#include "support/test_engine.h"

namespace {

TEST(Statics, a_new_test_engine_starts_from_what_a_fresh_process_holds) {
    {
        iwtest::TestEngine earlier;
        game::GAMEStates::killedEnimies = 7;
        game::GameManager::Instance().selected_Level = 4;
        game::GameManager::Instance().car = &earlier->create_object("Car");
        game::CarSelection::isact = true;
        game::Drag2d::lastAngle = 30;
        game::insectsMovement::maxHeight = 1;
    }
    iwtest::TestEngine eng;
    EXPECT_EQ(game::GAMEStates::killedEnimies, 0);
    EXPECT_EQ(game::GameManager::Instance().selected_Level, 0);
    EXPECT_FALSE(game::GameManager::Instance().car);
    EXPECT_FALSE(game::CarSelection::isact);
    EXPECT_EQ(game::Drag2d::lastAngle, 0);
    EXPECT_EQ(game::insectsMovement::maxHeight, game::insectsMovement::kHalfHeight);
}

TEST(TestHelper, stored_settings_stay_in_the_test_folder) {
    iwtest::TestEngine eng;
    eng->service<engine::StoredSettings>().set_int("CurrentLevel", 3);
    EXPECT_EQ(eng.settings_path(), eng.temp_dir() / "settings.db");
    EXPECT_TRUE(std::filesystem::exists(eng.settings_path()));
    // Even the default place, for an engine built without the helper, is a temporary folder.
    const std::string user_data = engine::Settings::default_path().string();
    EXPECT_EQ(user_data.rfind(std::filesystem::temp_directory_path().string(), 0), 0u) << user_data;
}

}  // namespace
