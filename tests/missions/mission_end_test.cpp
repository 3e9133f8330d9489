// Completion, failure, pause and resume.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "melee/melee_controllers.h"
#include "mission_scene.h"
#include "missions/GamePlay.h"
#include "missions/deadplayer.h"
#include "scene/scene_loader.h"

using missions_test::MissionScene;

namespace {

// The requests a scene without an ad manager turns into warnings, in the order they were made.
std::string ad_requests(const engine::Log& log) {
    std::string out;
    for (const engine::LogLine& l : log.captured()) {
        auto at = l.text.find(" not served");
        // Cuts out the name between the prefix and the suffix. In \"ads: HideBanner not served\"
        // the suffix starts at 15, so 10 characters are taken from position 5.
        if (l.text.starts_with("ads: ") && at != std::string::npos)
            out += (out.empty() ? "" : " ") + l.text.substr(5, at - 5);
    }
    return out;
}

// The targets are only marked here; they stay children of the group until the frame ends, so
// callers must run frames before expecting completion.
void destroy_targets(MissionScene& s, int mission) {
    for (engine::GameObject* t : s.target_group(mission).children()) s.eng->destroy(*t);
}

// Completion moves the current mission on by one, and the unlocked value becomes the larger of
// itself and that new number: 4 with 7 gives 5 and 7, while 5 with 2 gives 6 and 6.
struct ProgressRow {
    int current, unlocked;  // stored before
    int current_after, unlocked_after;
};

TEST(MissionComplete, clearing_the_target_group_advances_the_stored_progress_once) {
    const ProgressRow rows[] = {
        {0, 0, 1, 1}, {4, 7, 5, 7},  // an earlier mission replayed keeps the missions already open
        {2, 5, 3, 5}, {5, 2, 6, 6}, {9, 9, 9, 9},  // the last mission advances nothing
    };
    for (const ProgressRow& row : rows) {
        SCOPED_TRACE("mission " + std::to_string(row.current));
        MissionScene s({{"CurrentLevel", row.current}, {"UnlockLevels", row.unlocked}});
        s.frames(2);
        s.buttons->Ok();
        destroy_targets(s, row.current);
        s.frames(1);  // the destroyed targets leave the group at the end of this frame
        EXPECT_FALSE(s.completePanel->active_self());
        // The controller looks at the group during its tick, so it first sees it empty one frame
        // after the targets have left.
        s.frames(1);
        EXPECT_TRUE(s.completePanel->active_self());
        EXPECT_TRUE(s.states->checkAM);
        // The group stays empty all this time; without the latch, progress would advance again on
        // later frames.
        s.frames(30);
        EXPECT_EQ(s.stored("CurrentLevel"), row.current_after);
        EXPECT_EQ(s.stored("UnlockLevels"), row.unlocked_after);
        EXPECT_EQ(s.eng.log().count("Increament 1 in unlock levels when level complete"),
                  row.current == 9 ? 0 : 1);
    }
}

TEST(MissionComplete, a_target_group_empty_from_the_start_completes_on_the_first_frame) {
    // Zero targets per group, and OK is never pressed: completion does not wait for the briefing
    // to be confirmed.
    MissionScene s({{"CurrentLevel", 3}}, 0);
    s.frames(1);
    EXPECT_TRUE(s.completePanel->active_self());
    EXPECT_EQ(s.stored("CurrentLevel"), 4);
}

TEST(MissionComplete, only_targets_that_leave_the_group_count_not_deactivated_ones) {
    MissionScene s({{"CurrentLevel", 0}});
    s.frames(2);
    engine::GameObject& group = s.target_group(0);
    engine::GameObject* first = group.child(0);
    engine::GameObject* second = group.child(1);
    first->set_active(false);
    second->set_active(false);
    s.frames(5);
    EXPECT_FALSE(s.completePanel->active_self());
    s.eng->destroy(*first);
    // The object is still alive, only inactive and under another parent, so it is the group's
    // child count that decides and not whether the targets exist.
    second->set_parent(s.levels);  // moved out of the group
    s.frames(2);
    EXPECT_TRUE(s.completePanel->active_self());
}

TEST(MissionComplete, the_frame_check_is_latched_but_isfinish_repeats_on_every_call) {
    MissionScene s({{"CurrentLevel", 0}}, 0);
    s.frames(10);
    EXPECT_EQ(s.stored("CurrentLevel"), 1);
    // The latch guards the frame check alone. A direct call advances the stored mission again,
    // here from 1 to 2, so callers must take care not to report twice.
    s.states->isfinish();  // a second report, say the hero entering a "Complete" zone as well
    EXPECT_EQ(s.stored("CurrentLevel"), 2);
    EXPECT_EQ(s.stored("UnlockLevels"), 2);
}

TEST(MissionComplete, the_kill_tally_is_shared_by_every_controller) {
    // Other tests in the same process may already have added to the static tally, so only the
    // difference of 2 is checked.
    int before = game::GAMEStates::killedEnimies;
    MissionScene a({{"CurrentLevel", 4}});
    MissionScene b({{"CurrentLevel", 4}});
    a.states->enemydead();
    b.states->enemydead();
    EXPECT_EQ(game::GAMEStates::killedEnimies, before + 2);
}

struct PanelRow {
    const char* name;
    std::function<void(MissionScene&)> act;
    // A function rather than a pointer, because each row builds its own scene and the panel does
    // not exist when the table is written.
    std::function<engine::GameObject*(MissionScene&)> panel;
};

TEST(MissionPanels, pause_completion_and_failure_hold_the_game_under_their_panel) {
    const PanelRow rows[] = {
        {"pause", [](MissionScene& s) { s.buttons->Pause(); }, [](MissionScene& s) { return s.pausePanel; }},
        {"complete", [](MissionScene& s) { destroy_targets(s, 1); },
         [](MissionScene& s) { return s.completePanel; }},
        {"fail", [](MissionScene& s) { s.clock->time = 0.01f; },
         [](MissionScene& s) { return s.failedPanel; }},
    };
    for (const PanelRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Mission 1 is used because its canvas order is 100 after OK, so the rise to 200 under a
        // panel is visible; mission 0, for one, would already be at 200.
        MissionScene s({{"CurrentLevel", 1}});
        s.frames(2);
        s.buttons->Ok();
        s.frames(1);
        EXPECT_EQ(s.canvas_order(), 100);
        // Drops the requests made during setup and OK, so the list below holds only those caused
        // by the panel.
        s.eng.log().clear_captured();
        row.act(s);
        // Completion needs two of these frames, one for the targets to leave and one for the
        // check, and the time scale is written in the controller's tick.
        s.frames(3);
        EXPECT_TRUE(row.panel(s)->active_self());
        EXPECT_FLOAT_EQ(s.listener_volume(), 0);
        EXPECT_EQ(s.canvas_order(), 200);
        EXPECT_TRUE(s.states->Time0);
        EXPECT_FLOAT_EQ(s.e().time().time_scale(), 0);
        EXPECT_FALSE(s.hud->active_self());
        EXPECT_EQ(ad_requests(s.eng.log()), "HideBanner ShowInterstitial");
    }
}

// The gameplay scene keeps the game at full speed from two more places, the fighter's death watcher
// and the scene script, both writing the time scale every frame. Listed after the controller, they
// used to win over its hold; the shipped execution orders put the controller last.
TEST(MissionPanels, the_hold_wins_over_the_components_that_keep_the_game_running) {
    const PanelRow rows[] = {
        {"pause", [](MissionScene& s) { s.buttons->Pause(); }, [](MissionScene& s) { return s.pausePanel; }},
        {"fail", [](MissionScene& s) { s.clock->time = 0.01f; },
         [](MissionScene& s) { return s.failedPanel; }},
    };
    for (const PanelRow& row : rows) {
        SCOPED_TRACE(row.name);
        MissionScene s({{"CurrentLevel", 1}});
        // The orders must be in place before the competing components below start ticking. An
        // unknown type name stops the test, since a skipped order would make its result
        // meaningless.
        for (auto& [type, order] : engine::read_build_list(s.e().data_root()).execution_order)
            ASSERT_TRUE(s.e().registry().set_execution_order(type, order)) << type;
        engine::GameObject& fighter = s.e().create_object("fighter");
        fighter.add_component<engine::MeleePlayer>().currentHealth = 100;
        fighter.add_component<game::deadplayer>();
        engine::GameObject& script = s.e().create_object("GamePlay");
        auto& gameplay = script.add_component<game::GamePlay>();
        gameplay.DependOn_Enemy = true;  // no laser origin in this scene
        s.frames(2);
        s.buttons->Ok();
        s.frames(1);
        row.act(s);
        s.frames(3);
        EXPECT_TRUE(row.panel(s)->active_self());
        EXPECT_FLOAT_EQ(s.e().time().time_scale(), 0);
        // Besides the scale itself, game time is compared across three more frames, which catches
        // a component that sets the scale back for only part of a frame.
        const double held = s.e().time().time();
        s.frames(3);
        EXPECT_DOUBLE_EQ(s.e().time().time(), held);  // the clock stands still under the panel
    }
}

TEST(MissionPanels, failure_leaves_the_stored_settings_alone) {
    MissionScene s({{"CurrentLevel", 6}, {"UnlockLevels", 8}});
    s.frames(2);
    // The whole store is kept, not just the two progress keys, so a write to any other setting on
    // failure is caught as well.
    auto before = s.settings().all();
    s.buttons->Ok();
    s.states->MissionOver();
    s.frames(5);
    EXPECT_TRUE(s.failedPanel->active_self());
    EXPECT_EQ(s.settings().all(), before);
}

TEST(MissionPanels, resume_releases_the_game_at_full_volume_whatever_the_sound_switch_says) {
    // With \"sound\" stored as 0, a resume that obeyed the switch would leave the volume at 0
    // instead of 1.
    MissionScene s({{"CurrentLevel", 8}, {"sound", 0}, {"SoundOn", 1}});
    s.frames(2);
    s.buttons->Ok();
    s.buttons->Pause();
    s.frames(2);
    s.eng.log().clear_captured();
    s.buttons->Resume();
    // Volume, canvas, panels and banner change inside Resume itself; the time scale is only
    // checked after another frame, when the controller has ticked.
    EXPECT_FLOAT_EQ(s.listener_volume(), 1);
    EXPECT_EQ(s.canvas_order(), 100);
    EXPECT_FALSE(s.pausePanel->active_self());
    EXPECT_TRUE(s.hud->active_self());
    EXPECT_EQ(ad_requests(s.eng.log()), "ShowBanner");
    s.frames(1);
    EXPECT_FLOAT_EQ(s.e().time().time_scale(), 1);
}

}  // namespace
