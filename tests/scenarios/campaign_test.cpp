// The campaign as a new player meets it, through the real executable and each run on a settings file
// of its own: the ten missions won in a row from a fresh install, every mission lost by play, and
// pause, resume, restart and the adverts around them. The scripts are the demos in data/demo/.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using json = nlohmann::json;

// The arguments after "ironwing run" on the script's "#   ironwing run ..." line, the script's own
// path made absolute and the settings and dump options left to the test (it runs in a folder of
// its own with a settings file that does not exist yet).
std::vector<std::string> header_arguments(const std::string& script_path) {
    std::istringstream text(iwtest::read_file(script_path));
    const std::string marker = "#   ironwing run";
    for (std::string line; std::getline(text, line);) {
        if (line.rfind(marker, 0) != 0) continue;
        std::istringstream words(line.substr(marker.size()));
        std::vector<std::string> args;
        for (std::string w; words >> w;) {
            if (w == "--settings" || w == "--dump") {
                words >> w;
                continue;
            }
            args.push_back(w.rfind("data/demo/", 0) == 0 ? script_path : w);
        }
        return args;
    }
    return {};
}

// The verbs a script uses: a script that claims to play a mission moves the game by input only.
void expect_played_by_input(const std::string& script_path) {
    std::istringstream text(iwtest::read_file(script_path));
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string time, verb;
        if (!(words >> time >> verb)) continue;
        EXPECT_NE(verb, "call") << script_path << ": " << line;
    }
}

std::vector<std::string> lines_with(const std::string& log, const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
}

int count(const std::string& log, const std::string& text) {
    return static_cast<int>(lines_with(log, text).size());
}

// The frame of a log line "[N] ...".
long frame_of(const std::string& line) {
    return std::stol(line.substr(1));
}

bool active(const json& dump, const std::string& name) {
    const json* o = iwtest::find_object(dump["objects"], name);
    return o && (*o)["active"].get<bool>();
}

class Campaign : public iwtest::ScenarioTest {};

TEST_F(Campaign, a_fresh_install_wins_the_ten_missions_in_a_row_by_play) {
    const std::string script = iwtest::demo_file("campaign.input");
    expect_played_by_input(script);
    std::vector<std::string> args = header_arguments(script);
    ASSERT_FALSE(args.empty()) << "campaign.input has no \"#   ironwing run\" line";
    EXPECT_NE(args[0], "GamePlay") << "the campaign starts at build index 0";

    iwtest::RunResult r = run_scene(args);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;

    // The front end once, then each mission between two visits of the mission selection.
    std::vector<std::string> scenes;
    for (const std::string& line : lines_with(log, "scene \"")) scenes.push_back(line.substr(line.find('"')));
    std::vector<std::string> expected = {"\"Splash\" loaded", "\"MenuScene\" loaded",
                                         "\"LevelsSelection\" loaded"};
    for (int m = 0; m < 10; ++m) {
        expected.push_back("\"GamePlay\" loaded");
        expected.push_back("\"LevelsSelection\" loaded");
    }
    EXPECT_EQ(scenes, expected);

    // Missions 0 to 9 in order: the controller logs the mission it read as the scene loads; each
    // is completed before the next one starts.
    std::vector<std::string> loads = lines_with(log, "scene \"GamePlay\" loaded");
    ASSERT_EQ(loads.size(), 10u) << log;
    size_t at = 0;
    for (int m = 0; m < 10; ++m) {
        const std::string frame = loads[m].substr(0, loads[m].find(']') + 1);
        at = log.find("\n" + frame + " " + std::to_string(m) + "\n", at);
        ASSERT_NE(at, std::string::npos) << "mission " << m << " was not the one loaded\n" << log;
        at = log.find("completion panel shown", at);
        ASSERT_NE(at, std::string::npos) << "mission " << m << " was not completed\n" << log;
        if (m < 9) {
            EXPECT_LT(at, log.find(loads[m + 1])) << "mission " << m;
        }
    }
    EXPECT_EQ(count(log, "completion panel shown"), 10);
    EXPECT_EQ(count(log, "failure panel shown"), 0);
    EXPECT_EQ(count(log, "Increament 1 in unlock levels when level complete"), 9)
        << "mission 9 stores nothing";

    // The end: back in the mission selection with the whole campaign open.
    json dump = read_dump();
    EXPECT_EQ(dump["scene"], "LevelsSelection");
    EXPECT_EQ(dump["settings"].value("CurrentLevel", -1), 9);
    EXPECT_EQ(dump["settings"].value("UnlockLevels", -1), 9);
    for (int m = 0; m < 10; ++m) {
        const json* button = iwtest::find_object(dump["objects"], "Mission" + std::to_string(m));
        ASSERT_NE(button, nullptr) << m;
        const json* b = iwtest::find_component(button, "Button");
        ASSERT_NE(b, nullptr) << m;
        EXPECT_TRUE((*b)["interactable"].get<bool>()) << "mission " << m << " is open";
        const json* lock =
            iwtest::find_component(iwtest::find_object((*button)["children"], "Lock"), "Image");
        ASSERT_NE(lock, nullptr) << m;
        EXPECT_FALSE((*lock)["enabled"].get<bool>()) << "mission " << m << "'s padlock is off";
    }
}

// One way to lose each mission by play, each from a settings file that holds only the chosen mission.
struct Defeat {
    const char* script;
    int mission;
};

std::ostream& operator<<(std::ostream& out, const Defeat& d) {
    return out << d.script;
}

class MissionDefeat : public iwtest::ScenarioTest, public ::testing::WithParamInterface<Defeat> {};

TEST_P(MissionDefeat, shows_the_failure_panel_and_leaves_the_store_as_it_was) {
    const Defeat& d = GetParam();
    const std::string script = iwtest::demo_file(d.script);
    expect_played_by_input(script);
    std::vector<std::string> args = header_arguments(script);
    ASSERT_FALSE(args.empty()) << d.script << " has no \"#   ironwing run\" line";

    iwtest::RunResult r = run_scene(args);
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
    ASSERT_EQ(count(log, "failure panel shown"), 1) << log;
    EXPECT_EQ(count(log, "completion panel shown"), 0) << log;

    // The banner goes and an interstitial is asked for in the frame of the failure, in that order.
    const long failed = frame_of(lines_with(log, "failure panel shown")[0]);
    std::vector<std::string> ads;
    for (const std::string& line : lines_with(log, "ads: "))
        if (frame_of(line) == failed) ads.push_back(line.substr(line.find("ads: ")));
    ASSERT_GE(ads.size(), 2u) << log;
    EXPECT_EQ(ads[0], "ads: banner hidden");
    EXPECT_EQ(ads[1], "ads: interstitial shown");

    json dump = read_dump();
    EXPECT_EQ(dump["scene"], "GamePlay");
    EXPECT_TRUE(active(dump, "FailedPanel"));
    EXPECT_FALSE(active(dump, "CompletePanel"));
    EXPECT_FALSE(active(dump, "HUDManager")) << "the HUD is hidden behind the panel";
    EXPECT_EQ(dump["timeScale"], 0.0);
    EXPECT_EQ(dump["listenerVolume"], 0.0);
    EXPECT_EQ(dump["settings"], json({{"CurrentLevel", d.mission}})) << "the store is unchanged";
}

INSTANTIATE_TEST_SUITE_P(EveryMission, MissionDefeat,
                         ::testing::Values(Defeat{"mission0_nofly.input", 0},      // a "Finish" zone
                                           Defeat{"mission1_crash.input", 1},      // the car touches traffic
                                           Defeat{"mission2_crash.input", 2},      // the car touches traffic
                                           Defeat{"mission3_lose.input", 3},       // the fighter's death
                                           Defeat{"mission4_escape.input", 4},     // the escape zone
                                           Defeat{"mission5_timeout.input", 5},    // the clock
                                           Defeat{"mission6_roadblock.input", 6},  // a "Finish" zone
                                           Defeat{"mission7_lose.input", 7},       // the fighter's death
                                           Defeat{"mission8_timeout.input", 8},    // the clock
                                           Defeat{"mission9_timeout.input", 9}),   // the clock
                         [](const ::testing::TestParamInfo<Defeat>& info) {
                             std::string name = info.param.script;
                             return name.substr(0, name.find('.'));
                         });

// Pause, resume and restart in mission 0, by the HUD's pause button and the pause panel's buttons.
class PausePanel : public iwtest::ScenarioTest {
protected:
    // Mission 0 briefed and confirmed at 4 s, the hero in the air at 5 s, then `rest`.
    iwtest::RunResult play(const std::string& rest, const std::vector<std::string>& extra = {}) {
        const std::string script = write("pause.input",
                                         "4.0 click Ok\n"
                                         "5.0 click Btn_Fly\n" +
                                             rest);
        std::vector<std::string> args = {"GamePlay", "--set", "CurrentLevel=0", "--input", script};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_scene(args);
    }
    float clock(const json& dump) const {
        const json* c =
            iwtest::find_component(iwtest::find_object(dump["objects"], "GameStates"), "timerscriptt");
        return c ? (*c)["time"].get<float>() : -1;
    }
};

TEST_F(PausePanel, holds_the_clock_and_the_hero_and_resumes_where_it_stopped) {
    // Paused at 6 s for 4 s of play time: the clock has counted 2 s when the run ends at 10 s.
    iwtest::RunResult r = play("6.0 click Btn_Pause\n10.0 quit\n");
    ASSERT_EQ(r.status, 0) << r.output();
    json paused = read_dump();
    EXPECT_TRUE(active(paused, "PausePanel"));
    EXPECT_FALSE(active(paused, "HUDManager"));
    EXPECT_EQ(paused["timeScale"], 0.0);
    EXPECT_EQ(paused["listenerVolume"], 0.0);
    EXPECT_NEAR(clock(paused), 280 - 2, 0.05);
    const json* hero = iwtest::find_object(paused["objects"], "Player");
    ASSERT_NE(hero, nullptr);
    const json held_at = (*hero)["position"];

    // The same run, resumed at 10 s and ended at 12 s: the clock counted on from where it stood.
    r = play("6.0 click Btn_Pause\n10.0 click Btn_Resume\n12.0 quit\n");
    ASSERT_EQ(r.status, 0) << r.output();
    json resumed = read_dump();
    EXPECT_FALSE(active(resumed, "PausePanel"));
    EXPECT_TRUE(active(resumed, "HUDManager"));
    EXPECT_EQ(resumed["timeScale"], 1.0);
    EXPECT_EQ(resumed["listenerVolume"], 1.0);
    EXPECT_NEAR(clock(resumed), 280 - 4, 0.05);
    EXPECT_NE(iwtest::find_object(resumed["objects"], "Player")->at("position"), held_at)
        << "the hero flies on";
    EXPECT_EQ(count(log, "pause panel shown"), 1);
    // Pause hides the banner and asks for an interstitial; resume shows the banner again.
    std::vector<std::string> ads = lines_with(log, "ads: banner");
    ASSERT_FALSE(ads.empty());
    EXPECT_NE(ads.back().find("ads: banner shown"), std::string::npos) << log;
    EXPECT_EQ(frame_of(ads.back()), 600);
    EXPECT_EQ(count(log, "ads: interstitial shown"), 1) << log;
}

TEST_F(PausePanel, restart_goes_back_to_the_mission_selection_and_lets_the_game_run) {
    iwtest::RunResult r = play("6.0 click Btn_Pause\n7.0 click Btn_PauseRestart\n8.0 quit\n");
    ASSERT_EQ(r.status, 0) << r.output();
    json dump = read_dump();
    EXPECT_EQ(dump["scene"], "LevelsSelection");
    EXPECT_EQ(dump["timeScale"], 1.0);
    EXPECT_EQ(dump["settings"], json({{"CurrentLevel", 0}})) << "a restart stores nothing";
    EXPECT_EQ(count(log, "scene \"LevelsSelection\" loaded"), 1) << log;
}

TEST_F(PausePanel, the_banner_stays_hidden_during_play) {
    // From the menu (which shows the banner) into mission 0: the selection hides it, and nothing
    // shows it again until the player pauses and resumes.
    const std::string script = write("play.input",
                                     "4.0 click Btn_Play\n"
                                     "8.5 click Mission0\n"
                                     "16.5 click Ok\n"
                                     "17.5 click Btn_Fly\n"
                                     "25.0 quit\n");
    iwtest::RunResult r = run_scene({"--input", script});
    ASSERT_EQ(r.status, 0) << r.output();
    std::vector<std::string> loads = lines_with(log, "scene \"GamePlay\" loaded");
    ASSERT_EQ(loads.size(), 1u) << log;
    for (const std::string& line : lines_with(log, "ads: banner shown"))
        EXPECT_LT(frame_of(line), frame_of(loads[0])) << "a banner over the mission: " << line;
    EXPECT_EQ(read_dump()["scene"], "GamePlay");
}

// The interstitial asked for at completion and at failure, in each way the networks answer.
struct AdCase {
    const char* mode;
    const char* script;
    const char* panel;   // the panel's log line
    const char* answer;  // what the request comes to, in the same frame
};

std::ostream& operator<<(std::ostream& out, const AdCase& c) {
    return out << c.mode << " " << c.script;
}

class PanelAdverts : public iwtest::ScenarioTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(PanelAdverts, the_panel_asks_for_an_interstitial_whatever_the_networks_answer) {
    const AdCase& c = GetParam();
    std::vector<std::string> args = header_arguments(iwtest::demo_file(c.script));
    ASSERT_FALSE(args.empty());
    args.push_back("--ads");
    args.push_back(c.mode);
    iwtest::RunResult r = run_scene(args);
    ASSERT_EQ(r.status, 0) << r.output();
    std::vector<std::string> panel = lines_with(log, c.panel);
    ASSERT_EQ(panel.size(), 1u) << log;
    const long frame = frame_of(panel[0]);
    std::vector<std::string> ads;
    for (const std::string& line : lines_with(log, "ads: "))
        if (frame_of(line) == frame) ads.push_back(line.substr(line.find("ads: ")));
    ASSERT_GE(ads.size(), 2u) << log;
    EXPECT_EQ(ads[0], "ads: banner hidden");
    EXPECT_EQ(ads[1].rfind(c.answer, 0), 0u) << ads[1];
    json dump = read_dump();
    EXPECT_EQ(dump["timeScale"], 0.0) << "the panel holds the game whether or not an advert shows";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PanelAdverts,
    ::testing::Values(
        AdCase{"fill", "mission3_win.input", "completion panel shown", "ads: interstitial shown"},
        AdCase{"fill", "mission3_lose.input", "failure panel shown", "ads: interstitial shown"},
        AdCase{"none", "mission3_win.input", "completion panel shown", "ads: interstitial destroyed"},
        AdCase{"none", "mission3_lose.input", "failure panel shown", "ads: interstitial destroyed"},
        AdCase{"video", "mission3_win.input", "completion panel shown", "ads: video shown"},
        AdCase{"video", "mission3_lose.input", "failure panel shown", "ads: video shown"}),
    [](const ::testing::TestParamInfo<AdCase>& info) {
        std::string s = info.param.script;
        return std::string(info.param.mode) + "_" + s.substr(0, s.find('.'));
    });

}  // namespace
