// Setting up each of the ten missions before the first frame, and confirming the objective.
#include <gtest/gtest.h>

#include "hud/hud_manager.h"
#include "hud/minimap.h"
#include "mission_scene.h"

using missions_test::MissionScene;

namespace {

// The state expected during the briefing, before OK. Where flying is false, the player must still
// stand at its starting place.
struct SetUpRow {
    int mission;
    const char* objective;
    float clock;
    bool flying;  // flying set shown and Player moved to the spawn point
    bool brawl;   // BrawlUI left active
    bool hud_on_player;
};

const SetUpRow kSetUp[] = {
    {0, "Follow the map, Find the green point showen in map by flying to make your flying skills good.", 280,
     true, false, true},
    {1, "Follow the map, Find the green point showen in map by flying. There is a car get the car.", 300,
     true, false, true},
    {2, "Drive the car in the city. Show your driving skills. Dont touch your car with traffic.", 400, false,
     false, false},
    {3, "Now go the map point have some fighting practice.", 300, false, true, false},
    {4, "A prisoner who is escape from prison. Find him on map and kill him.", 300, false, true, false},
    {5, "Follow the map, Find the two drug dealers. Fly and kill them with laser.", 280, true, false, true},
    {6, "Drive the car and Find the enemy house.", 300, false, false, false},
    {7, "You are in enemy zoon. Find the enemies men and kill them.", 300, false, true, false},
    {8, "Fly towards top of buildings showen in map and collect the superpower ammo.", 680, true, false,
     true},
    {9, "Find and Kill all the Drugs Dealer and Secret Agents with Laser.", 580, true, false, true},
};

TEST(MissionSetUp, each_mission_types_its_objective_with_the_clock_still_and_its_group_and_controls_ready) {
    for (const SetUpRow& row : kSetUp) {
        SCOPED_TRACE("mission " + std::to_string(row.mission));
        MissionScene s({{"CurrentLevel", row.mission}});
        s.frames(1);
        const std::string full = row.objective;
        const std::string& shown = s.objectiveText->text;
        // One frame in, the text must be a proper beginning of the objective: at least one letter
        // typed, but not all of it.
        EXPECT_TRUE(!shown.empty() && shown.size() < full.size() && full.starts_with(shown)) << shown;

        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(s.levels->child(i)->active_self(), i == row.mission) << "group " << i;
        // The controller must watch the target group of the chosen mission, since completion
        // depends on that group emptying.
        EXPECT_EQ(s.states->Enemy.get(), &s.target_group(row.mission));
        EXPECT_FALSE(s.clock->enabled());
        EXPECT_EQ(MissionScene::active_names(s.flying), row.flying ? "FlyStick FlyButton" : "");
        EXPECT_EQ(MissionScene::active_names(s.car), "");
        EXPECT_EQ(MissionScene::active_names(s.fighting), "");
        EXPECT_EQ(s.brawlUI->active_self(), row.brawl);
        engine::Vec3 expected =
            row.flying ? s.spawns->child(row.mission)->position() : engine::Vec3{-5, 1, -5};
        EXPECT_EQ(s.player->position(), expected);
        EXPECT_EQ(s.hud->get_component<engine::HudManager>()->localPlayer.get(),
                  row.hud_on_player ? s.player : nullptr);
        EXPECT_EQ(s.canvas_order(), 200);
        EXPECT_FALSE(s.traffic->active_self());

        // At 3 frames a letter plus 10 to spare, the 39 letters of mission 6 get 127 frames.
        s.frames(static_cast<int>(full.size()) * 3 + 10);  // 0.05 s a letter at 60 frames a second
        EXPECT_EQ(s.objectiveText->text, full);
        // The clock holds its full starting time even after all that typing, because it does not
        // run before OK.
        EXPECT_FLOAT_EQ(s.clock->time, row.clock);
        EXPECT_FLOAT_EQ(s.e().time().time_scale(), 1);
    }
}

TEST(MissionSetUp, a_mission_number_outside_the_table_sets_up_nothing) {
    // The two values just outside the valid range of 0 to 9, one on each side.
    for (int mission : {-1, 10}) {
        MissionScene s({{"CurrentLevel", mission}});
        s.frames(3);
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(s.levels->child(i)->active_self());
        EXPECT_EQ(s.objectiveText->text, "placeholder");
        EXPECT_FALSE(s.states->checkAM);
        EXPECT_TRUE(s.brawlUI->active_self());
        // OK must be harmless here too: with no mission set up, it does not even start the
        // traffic.
        s.buttons->Ok();
        EXPECT_FALSE(s.traffic->active_self());
        EXPECT_FALSE(s.eng.log().contains(engine::LogLevel::Error, ""));
    }
}

// The state expected right after OK. Control sets are written as active_names returns them, so an
// empty string means that the whole set is off.
struct ConfirmRow {
    int mission;
    int canvas;
    const char* flying;
    const char* car;
    const char* fighting;
    const char* map_follows;  // "" for nothing
    bool player_at_spawn;
};

// Missions 3, 4 and 7 move the player to the spawn point only now, while the flying missions did
// so during setup. The car missions 2 and 6 never move it.
const ConfirmRow kConfirm[] = {
    {0, 200, "FlyStick FlyButton", "", "", "", true},
    {1, 100, "FlyStick FlyButton", "", "", "", true},
    {2, 100, "", "CarPedals PlayerCar", "", "CarBody", false},
    {3, 100, "", "", "BrawlButtons Fighter", "FighterBody", true},
    {4, 100, "", "", "BrawlButtons Fighter", "FighterBody", true},
    {5, 200, "FlyStick FlyButton", "", "", "", true},
    {6, 100, "", "CarPedals PlayerCar", "", "CarBody", false},
    {7, 100, "", "", "BrawlButtons Fighter", "FighterBody", true},
    {8, 200, "FlyStick FlyButton", "", "", "", true},
    {9, 200, "FlyStick FlyButton", "", "", "", true},
};

TEST(MissionSetUp, ok_starts_the_clock_and_the_traffic_and_switches_the_controls_of_each_mission) {
    for (const ConfirmRow& row : kConfirm) {
        SCOPED_TRACE("mission " + std::to_string(row.mission));
        MissionScene s({{"CurrentLevel", row.mission}});
        s.frames(2);
        s.states->Time0 = true;  // a scene may hold the game during the briefing; OK releases it
        s.buttons->Ok();

        // No frame runs between OK and these checks, so the switching has to happen within the
        // call itself.
        EXPECT_FALSE(s.panel->active_self());
        EXPECT_FALSE(s.states->Time0);
        EXPECT_TRUE(s.clock->enabled());
        EXPECT_TRUE(s.traffic->active_self());
        EXPECT_EQ(s.canvas_order(), row.canvas);
        EXPECT_EQ(MissionScene::active_names(s.flying), row.flying);
        EXPECT_EQ(MissionScene::active_names(s.car), row.car);
        EXPECT_EQ(MissionScene::active_names(s.fighting), row.fighting);
        // Following nothing is a valid result, in the flying missions, so the pointer is tested
        // before its name is read.
        engine::GameObject* follows = s.map->get_component<engine::Minimap>()->follow.get();
        EXPECT_EQ(follows ? follows->name() : "", row.map_follows);
        // After OK the HUD follows the player in each mission, including those where it had no
        // player during the briefing.
        EXPECT_EQ(s.hud->get_component<engine::HudManager>()->localPlayer.get(), s.player);
        engine::Vec3 expected =
            row.player_at_spawn ? s.spawns->child(row.mission)->position() : engine::Vec3{-5, 1, -5};
        EXPECT_EQ(s.player->position(), expected);
        // The message belongs to mission 2 alone; mission 6 uses the same car controls without
        // logging it.
        EXPECT_EQ(s.eng.log().count("carlevel"), row.mission == 2 ? 1 : 0);

        float before = s.clock->time;
        s.frames(1);
        EXPECT_LT(s.clock->time, before);
    }
}

TEST(MissionSetUp, a_missing_player_is_one_error_and_the_game_runs_on) {
    MissionScene s({{"CurrentLevel", 0}});
    // The object still exists but can no longer be found by its name, which is enough to make the
    // controller's lookup fail.
    s.player->set_name("Hero");
    s.frames(2);
    EXPECT_EQ(s.eng.log().count("\"Player\""), 1) << s.eng.log_text();
    // Setup writes the clock's 280 seconds before it looks for the player, so that value survives
    // the failed lookup.
    EXPECT_FLOAT_EQ(s.clock->time, 280);  // the steps before the lookup stand
    // OK must still work after the failed lookup, and the traffic check below shows that it gets
    // that far.
    s.buttons->Ok();
    s.frames(1);
    EXPECT_TRUE(s.traffic->active_self());
}

}  // namespace
