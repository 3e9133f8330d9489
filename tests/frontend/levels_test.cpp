// The three level selections: which buttons open, what a choice stores and which scene it loads.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/audio_source.h"
#include "frontend/GameManager.h"
#include "frontend/Level_Selection.h"
#include "frontend/LevelsSceneScript.h"
#include "frontend/LevelsScript.h"
#include "menu_fixture.h"
#include "physics/collider.h"
#include "sprite2d/sprite.h"
#include "sprite2d/ui_item.h"
#include "ui/button.h"
#include "ui/pointer_events.h"
#include "ui/widgets.h"

namespace {

using engine::GameObject;
using frontend_test::FrontEnd;
using frontend_test::Stored;

// "LevelsSelection": ten locked mission buttons "Mission0" ... "Mission9", each with its padlock
// child "Lock" and bound to LoadLevels N; a Back button; a hidden loading screen.
struct MissionSelection {
    // The stored values go into f before the script is added, so they are in place when its first
    // frame reads them.
    explicit MissionSelection(Stored stored = {}, int buttons = 10) : f(stored) {
        GameObject& root = f.make("Levels");
        script = &root.add_component<game::LevelsSceneScript>();
        for (int n = 0; n < buttons; ++n) {
            GameObject& b = f.make("Mission" + std::to_string(n));
            auto& button = b.add_component<engine::Button>();
            // Locked from the outset, so an open button can only be the work of the script.
            button.interactable = false;
            button.onClick = {{&root, "LevelsSceneScript", "LoadLevels", engine::Value::of(n)}};
            padlocks.push_back(&f.make("Lock", &b).add_component<engine::Image>());
            script->levels.push_back(&b);
            // The parameter hides the member of the same name, hence the explicit this.
            this->buttons.push_back(&button);
        }
        f.make("Btn_Back").add_component<engine::Button>().onClick = {
            {&root, "LevelsSceneScript", "Back", {}}};
        // Created inactive and handed to the script through its field. If it is active later, a
        // choice has switched it on.
        loading = &f.make("Loading", nullptr, false);
        script->Loading = loading;
        f.frames(1);
    }
    // The missions whose button is interactable with its padlock hidden; every other one must keep both.
    std::vector<int> open() const {
        std::vector<int> out;
        for (size_t n = 0; n < buttons.size(); ++n) {
            // The button and its padlock must agree for each mission, so a half-opened one fails
            // here even when the list of open missions is right.
            EXPECT_EQ(buttons[n]->interactable, !padlocks[n]->enabled()) << "mission " << n;
            if (buttons[n]->interactable) out.push_back(static_cast<int>(n));
        }
        return out;
    }

    // The objects behind the raw pointers below were made through this member, so the pointers
    // must not be used after it is gone.
    FrontEnd f;
    game::LevelsSceneScript* script;
    std::vector<engine::Button*> buttons;
    std::vector<engine::Image*> padlocks;
    GameObject* loading;
};

TEST(LevelsSceneScript, missions_0_up_to_UnlockLevels_open_and_the_sound_follows_SoundOn) {
    struct Row {
        Stored stored;
        std::vector<int> open;
        float volume;
    };
    // The stored number is the highest open mission, not a count: 3 opens 0 to 3, four in all.
    // Nothing stored opens mission 0 alone, and 40 opens the ten that exist without an error.
    // SoundOn works against its name, as 1 mutes the listener and 0 leaves it at full volume.
    const Row rows[] = {{{}, {0}, 1},
                        {{{"UnlockLevels", 3}}, {0, 1, 2, 3}, 1},
                        {{{"UnlockLevels", 9}, {"SoundOn", 1}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
                        {{{"UnlockLevels", 40}, {"SoundOn", 0}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.open));
        MissionSelection s(row.stored);
        EXPECT_EQ(s.open(), row.open);
        EXPECT_FLOAT_EQ(s.f.listener_volume(), row.volume);
        EXPECT_EQ(s.f.log().count("error"), 0) << s.f.eng.log_text();
    }
}

TEST(LevelsSceneScript, start_runs_the_clock_and_hides_the_banner) {
    FrontEnd f;
    // The clock is stopped beforehand, because a scale that was already 1 could not show that
    // start sets it.
    f.e().time().set_time_scale(0);
    f.make("Levels").add_component<game::LevelsSceneScript>();
    f.frames(1);
    EXPECT_EQ(f.e().time().time_scale(), 1);
    EXPECT_TRUE(f.log().contains("HideBanner")) << f.eng.log_text();
}

TEST(LevelsSceneScript, a_chosen_mission_is_stored_at_once_and_GamePlay_loads_2_5_seconds_later) {
    MissionSelection s({{"UnlockLevels", 9}});
    // Choosing at 1.0 s puts the load at 3.5 s, which is why the checks below sit at 3.49 s and
    // one frame later. The second choice at 2.0 s does not push the load back to 4.5 s.
    s.f.until(1.0);
    ASSERT_TRUE(engine::ui_click(s.f.e(), "Mission5")) << s.f.eng.log_text();
    EXPECT_EQ(s.f.stored("CurrentLevel"), 5);
    EXPECT_TRUE(s.loading->active_self());
    EXPECT_TRUE(s.f.log().contains("5"));
    // A second choice before the scene changes rewrites the mission: the last one decides.
    s.f.until(2.0);
    ASSERT_TRUE(engine::ui_click(s.f.e(), "Mission2"));
    EXPECT_EQ(s.f.stored("CurrentLevel"), 2);
    s.f.until(3.49);
    EXPECT_FALSE(s.f.scene_requested());
    s.f.frames(1);
    EXPECT_TRUE(s.f.scene_requested());
    EXPECT_EQ(s.f.loaded_scene(), "GamePlay");
    EXPECT_EQ(s.f.stored("CurrentLevel"), 2);
}

TEST(LevelsSceneScript, a_locked_mission_cannot_be_chosen) {
    MissionSelection s;
    EXPECT_FALSE(engine::ui_click(s.f.e(), "Mission4"));
    EXPECT_FALSE(s.f.has("CurrentLevel"));
    EXPECT_FALSE(s.loading->active_self());
    // Waits longer than the 2.5 s a real choice takes, so a delayed load would show up as well.
    s.f.until(4.0);
    EXPECT_FALSE(s.f.scene_requested());
}

// The two ways out lead to different scenes, so each is tried in a selection of its own.
TEST(LevelsSceneScript, the_back_key_leads_to_MainMenu_and_the_Back_button_to_MenuScene) {
    {
        MissionSelection s;
        s.f.back_key();
        EXPECT_EQ(s.f.loaded_scene(), "MainMenu");
    }
    {
        MissionSelection s;
        ASSERT_TRUE(engine::ui_click(s.f.e(), "Btn_Back"));
        EXPECT_EQ(s.f.loaded_scene(), "MenuScene");
    }
}

// "Level_Selection": level buttons "Level1" ... "Level10" tagged with their number, each a toolkit
// item with its touch area (a box collider, off while locked) and, from 2 on, the padlock "Lock<N>"
// two levels below it; the container off to the right; "Loading" with its sprite and collider off.
struct AltSelection {
    // The root stays inactive until its audio source is set up and the script is added, so neither
    // starts half configured. The container, the buttons and the loading screen follow before the
    // first frame runs.
    explicit AltSelection(Stored stored = {}) : f(stored) {
        GameObject& root = f.make("LevelSelection", nullptr, false);
        music = &root.add_component<engine::AudioSource>();
        music->clip = engine::AssetPath{"audio/long.json"};
        music->loop = true;
        music->play_on_start = true;
        root.add_component<game::Level_Selection>();
        root.set_active(true);
        container = &f.make("Container");
        container->set_position({6, 1, 0});
        for (int n = 1; n <= 10; ++n) {
            GameObject& b = f.make("Level" + std::to_string(n), container);
            // The tag is what tells the script which level was pressed. The tests below retag a
            // button to choose another level.
            b.set_tag(std::to_string(n));
            auto& item = b.add_component<engine::UIItem>();
            // A press sends the named message to this target, so the string has to match the
            // method of the script on the root.
            item.target = &root;
            item.onClick = "Select_Level";
            items.push_back(&item);
            auto& area = b.add_component<engine::BoxCollider>();
            // Level 1 is open from the start and has no padlock, so the list of locks begins with
            // level 2.
            area.set_enabled(n == 1);
            areas.push_back(&area);
            if (n >= 2) locks.push_back(&f.make("Lock" + std::to_string(n), &f.make("Frame", &b)));
        }
        loading = &f.make("Loading");
        loading_sprite = &loading->add_component<engine::Sprite>();
        loading_sprite->collection = engine::AssetPath{"sprites/ui_resources.json"};
        loading_sprite->spriteName = "blank";
        loading_sprite->set_enabled(false);
        loading_area = &loading->add_component<engine::BoxCollider>();
        loading_area->set_enabled(false);
        f.frames(1);
    }
    // Levels count from 1 and the locks begin at level 2, so level 10 has its area at index 9 and
    // its lock at index 8. The area and the lock must agree for the level to count as open or
    // locked.
    bool unlocked(int level) const {
        const bool open = areas[level - 1]->enabled();
        if (level >= 2) {
            EXPECT_EQ(open, !locks[level - 2]->active_self()) << "level " << level;
        }
        return open;
    }

    FrontEnd f;
    engine::AudioSource* music;
    GameObject *container, *loading;
    std::vector<engine::UIItem*> items;
    std::vector<engine::BoxCollider*> areas;
    std::vector<GameObject*> locks;
    engine::Sprite* loading_sprite;
    engine::BoxCollider* loading_area;
};

TEST(Level_Selection, a_level_stored_as_open_loses_its_padlock_and_gets_its_touch_area_back) {
    struct Row {
        Stored stored;
        std::vector<int> open;
    };
    // Each level has a key of its own, so opening is not cumulative: level4 stored as 0 opens 4
    // but leaves 2 and 3 locked. A level with nothing stored keeps the state it was built in.
    const Row rows[] = {{{}, {1}},
                        {{{"level4", 0}}, {1, 4}},
                        // Only a stored 1 reads as locked.
                        {{{"level2", 0}, {"level10", 0}, {"level5", 1}, {"level6", 2}}, {1, 2, 6, 10}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.open));
        AltSelection s(row.stored);
        std::vector<int> open;
        for (int n = 1; n <= 10; ++n)
            if (s.unlocked(n)) open.push_back(n);
        EXPECT_EQ(open, row.open);
    }
}

TEST(Level_Selection, the_container_slides_in_after_the_locks_and_the_music_follows_sound) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        AltSelection s({{"sound", sound ? 1 : 0}});
        EXPECT_EQ(s.music->is_playing(), sound);
        // Just before 0.3 s the container must still be at its starting x of 6. By 2.5 s it has to
        // be at 0, with its y unchanged.
        s.f.until(0.29);
        EXPECT_FLOAT_EQ(s.container->position().x, 6);
        s.f.until(2.5);
        EXPECT_NEAR(s.container->position().x, 0, 1e-4);
        EXPECT_FLOAT_EQ(s.container->position().y, 1);
    }
}

TEST(Level_Selection, a_pressed_level_grows_then_loads_its_scene_behind_the_loading_screen) {
    struct Row {
        const char* tag;
        std::optional<int> level;  // nothing: the tag names no level
    };
    // The text of the tag decides, not the set of buttons: "12" loads Level12 although only ten
    // buttons exist.
    const Row rows[] = {{"4", 4}, {"12", 12}, {"four", std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        AltSelection s;
        // The marker -1 shows whether the press wrote a level at all. It is set after the
        // selection is built, because building one resets the statics.
        game::GameManager::Instance().selected_Level = -1;
        engine::UIItem& item = *s.items[0];
        item.object().set_tag(row.tag);
        item.press();
        // The button has reached its full size of 1.5 by 0.4 s, while the load waits until 0.5 s.
        // Hence the check at 0.49 s and another one frame later.
        s.f.until(0.4);
        EXPECT_NEAR(item.object().local_scale().x, 1.5f, 1e-4);
        EXPECT_NEAR(item.object().local_scale().y, 1.5f, 1e-4);
        s.f.until(0.49);
        EXPECT_FALSE(s.f.scene_requested());
        s.f.frames(1);
        EXPECT_EQ(game::GameManager::Instance().selected_Level, row.level.value_or(-1));
        EXPECT_EQ(s.loading_sprite->enabled(), row.level.has_value());
        EXPECT_EQ(s.loading_area->enabled(), row.level.has_value());
        EXPECT_EQ(s.f.scene_requested(), row.level.has_value());
        if (row.level) {
            EXPECT_EQ(s.f.loaded_scene(), "Level" + std::to_string(*row.level));
        } else {
            EXPECT_TRUE(s.f.log().contains(engine::LogLevel::Warning, "not a level number"));
        }
    }
}

TEST(Level_Selection, a_level_whose_scene_cannot_load_takes_the_loading_screen_down_again) {
    AltSelection s;
    engine::UIItem& item = *s.items[0];
    item.object().set_tag("13");  // there is no "Level13" in the build list
    item.press();
    // Past the 0.5 s delay, so the load has been tried and has failed by now.
    s.f.until(0.6);
    EXPECT_FALSE(s.f.scene_requested());
    EXPECT_TRUE(s.f.log().contains(engine::LogLevel::Error, "Level13")) << s.f.eng.log_text();
    EXPECT_FALSE(s.loading_sprite->enabled());
    EXPECT_FALSE(s.loading_area->enabled());
    // The menu is still there to pick another level.
    s.items[0]->object().set_tag("2");
    // Pressed at 0.6 s, the second try loads at about 1.1 s. This also shows that the failed
    // attempt does not block later presses.
    s.items[0]->press();
    s.f.until(1.2);
    EXPECT_EQ(s.f.loaded_scene(), "Level2");
}

TEST(Level_Selection, Goto_MainMenu_loads_MainMenu) {
    AltSelection s;
    // The helper keeps no pointer to the script, so it is looked up through its object and called
    // by name.
    s.f.e().call(*s.f.e().find("LevelSelection")->get_component<game::Level_Selection>(), "Goto_MainMenu");
    EXPECT_EQ(s.f.loaded_scene(), "MainMenu");
}

// The twelve-level selection: buttons "L1" ... "L12", locked, and the hidden child "loading".
struct FixedLevels {
    // The stored values are in place before the script exists, and the single frame at the end
    // lets its start read them and enable the buttons.
    explicit FixedLevels(Stored stored = {}) : f(stored) {
        GameObject& root = f.make("Levels");
        script = &root.add_component<game::LevelsScript>();
        // Any value but 0 would do here: start has to reset it, and the test of the buttons checks
        // that.
        script->b = 7;
        for (int k = 1; k <= 12; ++k) {
            auto& button = f.make("L" + std::to_string(k)).add_component<engine::Button>();
            button.interactable = false;
            buttons.push_back(&button);
            script->levels.push_back(&button.object());
        }
        // Unlike the buttons, this object is not handed to the script through a field, so its name
        // and its place under the root matter.
        loading = &f.make("loading", &root, false);
        f.frames(1);
    }
    FrontEnd f;
    game::LevelsScript* script;
    std::vector<engine::Button*> buttons;
    GameObject* loading;
};

TEST(LevelsScript, buttons_0_up_to_opll_are_enabled) {
    struct Row {
        Stored stored;
        int enabled;
    };
    // The stored number is the index of the last button enabled, so 3 gives four buttons. Nothing
    // stored gives one, and 30 stops at the twelve that exist.
    for (const Row& row : {Row{{}, 1}, Row{{{"opll", 3}}, 4}, Row{{{"opll", 30}}, 12}}) {
        FixedLevels s(row.stored);
        EXPECT_EQ(s.script->b, 0);
        for (int k = 0; k < 12; ++k) EXPECT_EQ(s.buttons[k]->interactable, k < row.enabled) << k;
    }
}

TEST(LevelsScript, level_k_loads_its_scene_and_levels_2_to_10_leave_the_score_seed) {
    struct Row {
        int level;
        int levelscore;  // 77: the preset value stays
    };
    // Levels 2 to 10 store their number less one, so level 7 leaves 6. Levels 1, 11 and 12 write
    // nothing.
    for (const Row& row : {Row{1, 77}, Row{2, 1}, Row{7, 6}, Row{10, 9}, Row{11, 77}, Row{12, 77}}) {
        SCOPED_TRACE(row.level);
        // The preset 77 is a value that no level writes, so finding it afterwards means the score
        // was left alone.
        FixedLevels s({{"levelscore", 77}});
        s.f.e().call(*s.script, "lvl" + std::to_string(row.level));
        EXPECT_TRUE(s.loading->active_self());
        EXPECT_EQ(s.f.stored("levelscore"), row.levelscore);
        EXPECT_EQ(s.f.loaded_scene(), "Level" + std::to_string(row.level));
    }
}

// Here both ways out lead to the same scene, so each gets a new selection to keep one from
// standing in for the other.
TEST(LevelsScript, back_and_the_back_key_lead_to_MenuScene) {
    {
        FixedLevels s;
        s.f.back_key();
        EXPECT_EQ(s.f.loaded_scene(), "MenuScene");
    }
    {
        FixedLevels s;
        s.f.e().call(*s.script, "back");
        EXPECT_EQ(s.f.loaded_scene(), "MenuScene");
    }
}

}  // namespace
