// Mission 0 played end to end through the real executable, the way a person plays it: from build
// index 0 on a fresh install through the menu and the mission selection, the objective confirmed,
// the take-off on the fly button, five checkpoints flown with the stick and the camera look, the
// completion panel and Next back to the mission selection with mission 1 open. And the same mission
// lost on time, and won again with fingers on the on-screen controls only. The scripts are the
// playable demos in data/demo/.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using iwtest::RunResult;
using json = nlohmann::json;

class Mission0EndToEnd : public iwtest::ScenarioTest {
protected:
    // One run of the demo script data/demo/SCRIPT from build index 0 (unless ARGS name a scene) on a
    // settings file that does not exist yet.
    RunResult run(const std::string& script, const std::vector<std::string>& args = {}) {
        std::filesystem::remove(path("settings.db"));
        std::filesystem::remove(path("dump.json"));
        std::vector<std::string> command = {"--input", iwtest::demo_file(script)};
        command.insert(command.end(), args.begin(), args.end());
        RunResult r = run_scene(command);
        dump = read_dump();
        return r;
    }
    size_t at(const std::string& text, size_t from = 0) const { return log.find(text, from); }
    int count(const std::string& text) const {
        int n = 0;
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
        return n;
    }
    // The frame of the first log line holding `text`, -1 when none does.
    long frame_of(const std::string& text) const {
        size_t p = at(text);
        if (p == std::string::npos) return -1;
        size_t begin = log.rfind('\n', p);
        begin = begin == std::string::npos ? 0 : begin + 1;
        return std::stol(log.substr(begin + 1));
    }
    const json* object(const std::string& name) const { return iwtest::find_object(dump["objects"], name); }

    json dump;
};

TEST_F(Mission0EndToEnd, the_demo_is_played_with_the_controls_only) {
    // No teleporting and no operation called by hand: buttons, the stick and the camera look.
    for (const iwtest::ScriptLine& line : iwtest::demo_script("play.input"))
        EXPECT_TRUE(line.action == "click" || line.action == "axis" || line.action == "quit") << line.text;
}

TEST_F(Mission0EndToEnd, a_fresh_install_flies_mission_0_and_comes_back_with_mission_1_open) {
    RunResult r = run("play.input");
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(at("error:"), std::string::npos) << log;
    EXPECT_EQ(at("warning:"), std::string::npos) << log;

    // The flight: take-off, then every checkpoint in route order, then the completion.
    size_t cursor = at("scene \"GamePlay\" loaded");
    ASSERT_NE(cursor, std::string::npos) << log;
    cursor = at("FlyBtn: take-off", cursor);
    ASSERT_NE(cursor, std::string::npos) << log;
    for (const char* checkpoint : {"CP1", "CP2", "CP3", "CP4", "CP5"}) {
        SCOPED_TRACE(checkpoint);
        cursor = at(std::string("] ") + checkpoint + "\n", cursor);
        ASSERT_NE(cursor, std::string::npos) << log;
        cursor = at("CheckPoint_Collected", cursor);
        ASSERT_NE(cursor, std::string::npos) << log;
    }
    EXPECT_EQ(count("CheckPoint_Collected"), 5);
    cursor = at("completion panel shown", cursor);
    ASSERT_NE(cursor, std::string::npos) << log;
    EXPECT_NE(at("scene \"LevelsSelection\" loaded", cursor), std::string::npos) << log;
    EXPECT_EQ(count("completion panel shown"), 1);
    EXPECT_EQ(at("failure panel shown"), std::string::npos);
    EXPECT_EQ(at("] complete\n"), std::string::npos) << "won by the checkpoints, not a zone";

    EXPECT_EQ(dump["scene"], "LevelsSelection");
    EXPECT_EQ(dump["timeScale"], 1.0);
    EXPECT_EQ(dump["settings"]["CurrentLevel"], 1);
    EXPECT_EQ(dump["settings"]["UnlockLevels"], 1);
    for (int mission : {0, 1, 2}) {
        SCOPED_TRACE(mission);
        const json* button = object("Mission" + std::to_string(mission));
        ASSERT_NE(button, nullptr);
        const json* press = iwtest::find_component(button, "Button");
        const json* lock =
            iwtest::find_component(iwtest::find_object((*button)["children"], "Lock"), "Image");
        ASSERT_TRUE(press && lock);
        const bool open = mission <= 1;
        EXPECT_EQ((*press)["interactable"], open);
        EXPECT_EQ((*lock)["enabled"], !open);
    }
}

TEST_F(Mission0EndToEnd, a_mission_lost_on_time_shows_the_failure_panel_and_keeps_the_progress) {
    // The progress as the mission began (the clock was started by OK at 16.5 s) ...
    RunResult r = run("mission0_timeout.input", {"--seconds", "20"});
    ASSERT_EQ(r.status, 0) << r.output();
    ASSERT_EQ(dump["scene"], "GamePlay");
    const json before = dump["settings"];
    EXPECT_EQ(before["CurrentLevel"], 0);

    // ... and after its 280 s have run out.
    r = run("mission0_timeout.input");
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(at("error:"), std::string::npos) << log;
    EXPECT_EQ(count("failure panel shown"), 1) << log;
    const long ok_frame = 990;  // 16.5 s at 60 frames a second
    EXPECT_GE(frame_of("failure panel shown"), ok_frame + 280 * 60);
    EXPECT_LE(frame_of("failure panel shown"), ok_frame + 280 * 60 + 2);
    EXPECT_EQ(at("completion panel shown"), std::string::npos);
    EXPECT_EQ(at("CheckPoint_Collected"), std::string::npos);

    EXPECT_EQ(dump["scene"], "GamePlay");
    EXPECT_EQ(dump["settings"], before);
    EXPECT_EQ(dump["settings"].count("UnlockLevels"), 0u);
    const json* failed = object("FailedPanel");
    const json* complete = object("CompletePanel");
    ASSERT_TRUE(failed && complete);
    EXPECT_EQ((*failed)["active"], true);
    EXPECT_EQ((*complete)["active"], false);
    EXPECT_EQ(dump["timeScale"], 0.0);
}

TEST_F(Mission0EndToEnd, fingers_on_the_on_screen_controls_alone_win_mission_0) {
    // Nothing but pointer lines: the buttons are tapped, the stick held, the look pad dragged. The
    // script says the screen it was written on, so it plays the same in a smaller window.
    int pointer_lines = 0;
    for (const iwtest::ScriptLine& line : iwtest::demo_script("mission0_touch.input")) {
        EXPECT_TRUE(line.action == "pointer" || line.action == "quit") << line.text;
        pointer_lines += line.action == "pointer";
    }
    EXPECT_GT(pointer_lines, 100);

    RunResult r = run("mission0_touch.input", {"GamePlay", "--screen", "1280x720"});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_EQ(at("error:"), std::string::npos) << log;
    EXPECT_EQ(at("warning:"), std::string::npos) << log;
    size_t cursor = at("FlyBtn: take-off");
    ASSERT_NE(cursor, std::string::npos) << log;
    for (const char* checkpoint : {"CP1", "CP2", "CP3", "CP4", "CP5"}) {
        SCOPED_TRACE(checkpoint);
        cursor = at(std::string("] ") + checkpoint + "\n", cursor);
        ASSERT_NE(cursor, std::string::npos) << log;
    }
    EXPECT_EQ(count("CheckPoint_Collected"), 5);
    EXPECT_EQ(count("completion panel shown"), 1);
    EXPECT_EQ(at("] complete\n"), std::string::npos) << "won by the checkpoints, not a zone";
    EXPECT_EQ(dump["scene"], "LevelsSelection") << "Next was tapped on the completion panel";
    EXPECT_EQ(dump["settings"]["CurrentLevel"], 1);
    EXPECT_EQ(dump["settings"]["UnlockLevels"], 1);
}

}  // namespace
