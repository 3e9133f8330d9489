// The gameplay scene's switches (environment, music, laser origin, its own hold on the time scale)
// and the debug scene switcher.
#include <gtest/gtest.h>

#include "audio/audio_source.h"
#include "input/input.h"
#include "mission_scene.h"
#include "missions/GamePlay.h"
#include "missions/ReloadLvl.h"
#include "scene/scene_manager.h"

namespace {

using engine::GameObject;

// A data root of its own: a music clip, an environment template and six one-object scenes.
class DataRoot {
public:
    // The six scenes are listed in number order, so scene Si has build index i, which the key test
    // relies on.
    DataRoot() {
        write("assets/audio/music.json", R"({ "length": 60 })");
        write("assets/templates/env.json", R"({ "name": "City", "children": [ { "name": "Block" } ] })");
        std::string list;
        for (int i = 0; i < 6; ++i) {
            write("scenes/S" + std::to_string(i) + ".json", R"({ "objects": [ { "name": "Marker" } ] })");
            // The comma goes in front of every name but the first, giving "S0", "S1" and so on
            // without a trailing one, which JSON would not accept.
            list += std::string(i ? ", " : "") + "\"S" + std::to_string(i) + "\"";
        }
        write("scenes/build.json", "{ \"scenes\": [" + list + "] }");
    }
    engine::EngineConfig config() const {
        engine::EngineConfig c;
        c.data_root = root_.path();
        return c;
    }

private:
    void write(const std::string& relative, const std::string& text) { root_.write_file(relative, text); }
    iwtest::TempDir root_;
};

// Builds a small gameplay scene and steps it one frame, so a test starts with the component's
// opening work already done. configure can set fields on GamePlay before that frame; sound is the
// stored music switch, left unset when empty.
struct Switches {
    explicit Switches(std::function<void(game::GamePlay&)> configure = {}, std::optional<int> sound = {})
        : eng(data.config()) {
        // Stored before any object exists, so the setting is in place when GamePlay first looks at
        // it.
        if (sound) eng->service<engine::StoredSettings>().set_int("sound", *sound);
        eng->begin_batch();
        GameObject& eye = eng->create_object("Btn_Eye");
        eyeSound = &eye.add_component<engine::AudioSource>();
        eyeSound->clip.path = "audio/music.json";
        // Never assigned to GamePlay, so its Origin field can only be filled by the component's
        // own search.
        origin = &eng->create_object("origin");
        GameObject& o = eng->create_object("GamePlay");
        music = &o.add_component<engine::AudioSource>();
        music->clip.path = "audio/music.json";
        // The source would play by itself, so silence in a test is GamePlay's doing.
        music->play_on_start = true;
        gameplay = &o.add_component<game::GamePlay>();
        // Runs before the batch closes and the first frame steps; a flag set later would miss the
        // opening work it is meant to steer.
        if (configure) configure(*gameplay);
        eng->end_batch();
        eng->step_frame();
    }
    // Must stay above eng: members are initialised in the order they are declared, and the
    // engine's config comes from this data root.
    DataRoot data;
    iwtest::TestEngine eng;
    engine::AudioSource *music, *eyeSound;
    GameObject* origin;
    game::GamePlay* gameplay;
};

TEST(GamePlaySwitches, the_stored_music_switch_decides_whether_the_scene_music_plays) {
    // Only a stored 1, or no stored value at all, lets the music play; 2 counts as off just like
    // 0.
    const std::pair<std::optional<int>, bool> rows[] = {
        {std::nullopt, true}, {1, true}, {0, false}, {2, false}};
    for (auto [sound, plays] : rows) {
        Switches s({}, sound);
        // The -1 is only a label in the failure message for the row without a stored value.
        EXPECT_EQ(s.music->is_playing(), plays) << (sound ? *sound : -1);
    }
}

TEST(GamePlaySwitches, the_laser_origin_is_found_put_away_and_switched_by_the_eye_button) {
    Switches s;
    EXPECT_TRUE(s.eng.log().contains("Take a chill pill"));
    EXPECT_EQ(s.gameplay->Origin.get(), s.origin);
    // The origin starts active, so finding it off after the first frame shows that it was put
    // away.
    EXPECT_FALSE(s.origin->active_self());
    s.gameplay->Laser_On();
    EXPECT_TRUE(s.origin->active_self());
    EXPECT_TRUE(s.eyeSound->is_playing());
    s.gameplay->Laser_Off();
    EXPECT_FALSE(s.origin->active_self());
}

TEST(GamePlaySwitches, on_foot_and_enemy_driven_scenes_leave_the_origin_alone) {
    // Either flag alone is enough to skip the search, so the two are tried separately.
    for (auto configure :
         {std::function<void(game::GamePlay&)>([](game::GamePlay& g) { g.brawlTrue = true; }),
          std::function<void(game::GamePlay&)>([](game::GamePlay& g) { g.DependOn_Enemy = true; })}) {
        Switches s(configure);
        EXPECT_TRUE(s.origin->active_self());
        EXPECT_FALSE(s.gameplay->Origin);
        // The laser button has nothing to act on: one error line, no crash.
        s.eng->guard(s.gameplay, "Laser_On", [&] { s.gameplay->Laser_On(); });
        EXPECT_EQ(s.eng.log().count("missing reference field \"Origin\""), 1) << s.eng.log_text();
    }
}

TEST(GamePlaySwitches, the_environment_is_spawned_only_when_asked_for) {
    Switches s([](game::GamePlay& g) {
        g.envorbool = true;
        g.Environment.path = "templates/env.json";
    });
    // The path goes through the template's root to its child, so the whole tree must have been
    // spawned and not just the root.
    EXPECT_NE(s.eng->find("City/Block"), nullptr);
    EXPECT_FALSE(s.eng.log().contains("Take a chill pill"));
}

TEST(GamePlaySwitches, it_keeps_the_game_running_unless_its_pause_panel_is_up) {
    Switches s;
    // Plays the part of another component stopping the game; one frame is enough for GamePlay to
    // put the scale back to 1.
    s.eng->time().set_time_scale(0);
    s.eng->step_frame();
    EXPECT_FLOAT_EQ(s.eng->time().time_scale(), 1);
    s.gameplay->Show_Pause_Panel();
    EXPECT_TRUE(s.gameplay->Panel_Show);
    EXPECT_TRUE(s.eng.log().contains("pause ey yaaaa"));
    // The same outside change as before, but with the panel up it must survive three frames.
    s.eng->time().set_time_scale(0);
    s.eng->run_frames(3);
    EXPECT_FLOAT_EQ(s.eng->time().time_scale(), 0);
    s.gameplay->Resume();
    // Resume clears the flag, and the scale is checked after the next frame.
    s.eng->step_frame();
    EXPECT_FLOAT_EQ(s.eng->time().time_scale(), 1);
    EXPECT_FALSE(s.gameplay->Panel_Show);
}

TEST(ReloadLvlKeys, number_keys_load_scenes_by_build_index_the_first_match_winning) {
    // Keys count down from 9 for S1 to 5 for S5, with 0 for S0. With 5 and 9 pressed together the
    // result is S1, so 9 is tested before 5. 4 has no scene and leaves S3 in place.
    const std::pair<std::vector<const char*>, const char*> rows[] = {
        {{"0"}, "S0"}, {{"9"}, "S1"}, {{"8"}, "S2"},      {{"7"}, "S3"},
        {{"6"}, "S4"}, {{"5"}, "S5"}, {{"5", "9"}, "S1"}, {{"4"}, "S3"},
    };
    for (const auto& [keys, scene] : rows) {
        DataRoot data;
        iwtest::TestEngine eng(data.config());
        auto& scenes = eng->service<engine::SceneManager>();
        // Starting from S3 gives the unbound key a scene to stay in that differs from the first in
        // the list.
        ASSERT_TRUE(scenes.load_scene("S3"));
        eng->step_frame();
        // Created after the load has had its frame, so the component is added to the scene that is
        // current when the keys arrive.
        eng->create_object("Debug").add_component<game::ReloadLvl>();
        eng->step_frame();
        // All keys of a row go down before the next frame, so the component sees them together and
        // has to choose.
        for (const char* k : keys) eng->service<engine::Input>().state().press_key(k);
        eng->run_frames(2);
        EXPECT_EQ(scenes.scene_name(), scene) << keys.front();
    }
}

}  // namespace
