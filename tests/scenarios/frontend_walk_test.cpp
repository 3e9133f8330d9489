// The front end through the runner: from build index 0 on a fresh install to the gameplay scene, the
// alternative family from its menu to a level, and every front-end scene on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

namespace fs = std::filesystem;
using iwtest::demo_file;
using iwtest::find_object;
using json = nlohmann::json;

class FrontEndRun : public iwtest::ScenarioTest {
protected:
    // One run on a settings file that does not exist yet (a fresh install); returns the exit status.
    int run(const std::vector<std::string>& args) {
        fs::remove(path("settings.db"));
        fs::remove(path("dump.json"));
        last = run_scene(args);
        dump = read_dump();
        return last.status;
    }
    // The whole log line holding `text`, "" when none does.
    std::string line_with(const std::string& text) const {
        size_t at = log.find(text);
        if (at == std::string::npos) return "";
        size_t begin = log.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        return log.substr(begin, log.find('\n', at) - begin);
    }
    // Where `text` first appears in the log, npos when it does not.
    size_t at(const std::string& text) const { return log.find(text); }

    iwtest::RunResult last;
    json dump;
};

TEST_F(FrontEndRun, a_fresh_install_walks_from_the_splash_through_the_menus_into_mission_0) {
    ASSERT_EQ(run({"--input", demo_file("frontend_walk.input")}), 0) << last.output();
    EXPECT_EQ(at("error:"), std::string::npos) << log;
    // Each screen's ad manager names its scene as it starts: the menu at 3 s (frame 181), the mission
    // selection 3 s after Play at 4 s (the load is read in frame 421 and takes effect in 422), the
    // gameplay 2.5 s after mission 0 is chosen at 8.5 s.
    EXPECT_EQ(line_with("ironwing~menu-app").rfind("[181] ", 0), 0u) << log;
    EXPECT_EQ(line_with("i am playin"), "[240] i am playin");
    EXPECT_EQ(line_with("ironwing~levels-app").rfind("[422] ", 0), 0u) << log;
    EXPECT_EQ(line_with("ironwing~gameplay-app").rfind("[661] ", 0), 0u) << log;
    EXPECT_LT(at("ads: banner shown"), at("ads: banner hidden"));
    EXPECT_NE(at("[510] 0\n"), std::string::npos) << "the chosen mission is logged as stored\n" << log;
    EXPECT_EQ(dump["scene"], "GamePlay");
    EXPECT_EQ(dump["settings"]["CurrentLevel"], 0);
    EXPECT_EQ(dump["settings"]["isFirstTime"], 1) << "the splash writes the first-run defaults";
    EXPECT_EQ(dump["settings"].count("UnlockLevels"), 0u);
    ASSERT_NE(find_object(dump["objects"], "GameStates"), nullptr);
}

TEST_F(FrontEndRun, the_alternative_menu_leads_to_the_level_selection_and_an_open_level) {
    const std::string script = path("alt.input");
    std::ofstream(script) << "1.0 call Btn_Sound press\n"  // the music off, remembered
                             "3.0 call Btn_Play press\n"
                             "6.0 call LevelButton4 press\n";
    ASSERT_EQ(run({"MainMenu", "--set", "level4=0", "--input", script, "--seconds", "9"}), 0)
        << last.output();
    EXPECT_EQ(at("error:"), std::string::npos) << log;
    EXPECT_EQ(dump["scene"], "Level4");
    EXPECT_EQ(dump["settings"]["sound"], 0);
    const json* objective = find_object(dump["objects"], "ObjectiveText");
    ASSERT_NE(objective, nullptr);
    bool typing = false;
    for (const json& c : (*objective)["components"])
        if (c["type"] == "Text") typing = c["text"].get<std::string>().rfind("Saving", 0) == 0;
    EXPECT_TRUE(typing) << objective->dump();
}

TEST_F(FrontEndRun, every_front_end_scene_runs_clean_on_its_own) {
    // Three seconds: the splash is still up (it hands over in the frame at 3 s).
    for (const char* scene : {"Splash", "StoryIntro", "MenuScene", "LevelsSelection", "CarSelection",
                              "MainMenu", "Level_Selection", "Level1", "Level7", "Level12"}) {
        SCOPED_TRACE(scene);
        ASSERT_EQ(run({scene, "--seconds", "3"}), 0) << last.output();
        EXPECT_EQ(at("error:"), std::string::npos) << log;
        EXPECT_EQ(at("warning:"), std::string::npos) << log;
        EXPECT_EQ(dump["scene"], scene);
    }
}

}  // namespace
