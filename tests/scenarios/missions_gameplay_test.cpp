// The gameplay scene through the runner: every mission sets up from the stored mission number, and a
// mission is played from the briefing to its completion panel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using iwtest::find_object;
using json = nlohmann::json;

// Returns a reference into `object`, which must outlive it; the callers pass objects held in
// `dump`. The first component of the type wins.
const json& component(const json& object, const std::string& type) {
    for (const json& c : object["components"])
        if (c["type"] == type) return c;
    // A null value, not an empty object: indexing a const null with a key throws in
    // nlohmann::json, so a missing component ends the test with an exception instead of passing
    // unnoticed.
    static const json none;
    return none;
}

// run() replaces `dump`, and object() returns references into it, so a reference taken before a
// second run must not be used after it.
class GamePlayScene : public iwtest::ScenarioTest {
protected:
    // Runs the gameplay scene with a settings file of this test; returns the exit status.
    int run(const std::vector<std::string>& args) {
        // The scene name comes first and the options of the test follow it.
        std::vector<std::string> command = {"GamePlay"};
        command.insert(command.end(), args.begin(), args.end());
        last = run_scene(command);
        dump = read_dump();
        return last.status;
    }
    const json& object(const std::string& name) {
        const json* o = find_object(dump["objects"], name);
        static const json none = json::object();
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : none;
    }
    // The position of the first log line containing `text`, npos when none does.
    size_t at(const std::string& text) const { return log.find(text); }

    iwtest::RunResult last;
    json dump;
};

TEST_F(GamePlayScene, every_mission_sets_up_from_the_stored_mission_number) {
    // The texts are compared exactly, so their spelling is part of the expectation and must change
    // together with the scene's data.
    const std::pair<int, const char*> rows[] = {
        {0, "Follow the map, Find the green point showen in map by flying to make your flying skills good."},
        {1, "Follow the map, Find the green point showen in map by flying. There is a car get the car."},
        {2, "Drive the car in the city. Show your driving skills. Dont touch your car with traffic."},
        {3, "Now go the map point have some fighting practice."},
        {4, "A prisoner who is escape from prison. Find him on map and kill him."},
        {5, "Follow the map, Find the two drug dealers. Fly and kill them with laser."},
        {6, "Drive the car and Find the enemy house."},
        {7, "You are in enemy zoon. Find the enemies men and kill them."},
        {8, "Fly towards top of buildings showen in map and collect the superpower ammo."},
        {9, "Find and Kill all the Drugs Dealer and Secret Agents with Laser."},
    };
    // Indexed by mission number, so the order must follow the rows above: mission 2 has 400 s,
    // mission 8 has 680 s.
    const float clocks[] = {280, 300, 400, 300, 300, 280, 300, 300, 680, 580};
    for (auto [mission, objective] : rows) {
        SCOPED_TRACE("mission " + std::to_string(mission));
        // Six seconds must be enough for the objective to be typed out in full, since the whole
        // text is compared. No input is given, so the briefing panel is still open at the end.
        ASSERT_EQ(run({"--set", "CurrentLevel=" + std::to_string(mission), "--seconds", "6"}), 0)
            << last.output();
        EXPECT_EQ(log.find("error:"), std::string::npos) << log;
        EXPECT_EQ(component(object("ObjectiveText"), "Text")["text"], objective);
        // Exactly one of the ten groups may be active, so a group left on by mistake fails as well
        // as a missing one.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(object("Mission" + std::to_string(i))["active"], i == mission) << "group " << i;
        // The clock still holds its full time after six seconds, because it does not run while the
        // briefing is open.
        EXPECT_EQ(component(object("GameStates"), "timerscriptt")["time"], clocks[mission]);
        EXPECT_EQ(object("Traffic")["active"], false);
        EXPECT_EQ(object("ObjectivePanel")["active"], true);
    }
}

TEST_F(GamePlayScene, mission_4_is_played_from_the_briefing_to_the_completion_panel) {
    const std::string script = iwtest::demo_file("mission4_complete.input");
    ASSERT_EQ(run({"--set", "CurrentLevel=4", "--set", "UnlockLevels=7", "--input", script}), 0)
        << last.output();
    // Completing mission 4 moves the stored mission on to 5, while UnlockLevels, which was set
    // higher at 7, keeps its value.
    EXPECT_EQ(dump["settings"]["CurrentLevel"], 5);
    EXPECT_EQ(dump["settings"]["UnlockLevels"], 7);

    size_t typed =
        at("objective typed: \"A prisoner who is escape from prison. Find him on map and kill him.\"");
    size_t complete = at("completion panel shown");
    size_t interstitial = at("ads: interstitial shown");
    // These must be found before they are compared: npos is the largest size_t, so "typed <
    // complete" would hold even if the completion line were absent.
    ASSERT_NE(typed, std::string::npos) << log;
    ASSERT_NE(complete, std::string::npos) << log;
    ASSERT_NE(interstitial, std::string::npos) << log;
    EXPECT_LT(typed, complete);
    EXPECT_LT(complete, interstitial);
    // Needs no check of its own, because a missing line gives npos, which is never less than
    // `complete`.
    EXPECT_LT(at("Increament 1 in unlock levels when level complete"), complete);
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;

    EXPECT_EQ(object("CompletePanel")["active"], true);
    EXPECT_EQ(object("HUDManager")["active"], false);
    EXPECT_EQ(object("Traffic")["active"], true);
    EXPECT_EQ(object("Fighter")["active"], true);
    // The completion panel leaves the game stopped and silent, the same state the pause button
    // produces.
    EXPECT_EQ(dump["timeScale"], 0.0);
    EXPECT_EQ(dump["listenerVolume"], 0.0);
}

// The fly button sits at (1660, 200) on the 1920 x 1080 screen, outside the briefing panel itself.
TEST_F(GamePlayScene, the_briefing_panel_keeps_touches_from_the_fly_button_until_ok) {
    // Both taps hit the same point, and only the click on Ok lies between them, so a different
    // outcome can only come from the panel.
    const std::string script = write("fly.input",
                                     "1.0 pointer down 0 1660 200\n"
                                     "1.1 pointer up 0 1660 200\n"
                                     "2.0 click Ok\n"
                                     "3.0 pointer down 0 1660 200\n"
                                     "3.1 pointer up 0 1660 200\n");
    ASSERT_EQ(run({"--set", "CurrentLevel=0", "--input", script, "--seconds", "3.5"}), 0) << last.output();
    const size_t take_off = at("FlyBtn: take-off");
    ASSERT_NE(take_off, std::string::npos) << log;
    EXPECT_EQ(log.find("FlyBtn: take-off", take_off + 1), std::string::npos) << log;  // once: after OK
    // Goes back from the message to the bracket that opens its line's frame number. std::stoi
    // stops at the closing bracket, so "[186] FlyBtn" gives 186. At 60 frames a second that is 3.1
    // s; the first release, at 1.1 s, would give 66.
    const size_t line = log.rfind('[', take_off);
    EXPECT_EQ(std::stoi(log.substr(line + 1)), 186) << log;  // the second release
}

TEST_F(GamePlayScene, the_pause_button_holds_the_game_and_resume_lets_it_run_again) {
    // Script times follow the run and not the game clock, so the click on Resume at 3 s arrives
    // although the time scale is 0. The second pause is left in place so that the final dump shows
    // the paused state.
    const std::string script = write("pause.input",
                                     "1.0 click Ok\n"
                                     "2.0 click Btn_Pause\n"
                                     "3.0 click Btn_Resume\n"
                                     "3.5 click Btn_Pause\n");
    ASSERT_EQ(run({"--set", "CurrentLevel=2", "--input", script, "--seconds", "5"}), 0) << last.output();
    EXPECT_EQ(object("PausePanel")["active"], true);
    EXPECT_EQ(dump["timeScale"], 0.0);
    EXPECT_EQ(dump["listenerVolume"], 0.0);
    // Counting from OK at 1 s: 1 s, then 0.5 s between the pauses; 400 s less 1.5 s shows 06:38.
    EXPECT_EQ(component(object("ClockText"), "Text")["text"], "06:38");
    EXPECT_NE(at("pause ey yaaaa"), std::string::npos);
    EXPECT_NE(at("ads: banner shown"), std::string::npos);
    // The default of -1 turns a missing entry into a plain mismatch. Pausing must leave the stored
    // mission as it was.
    EXPECT_EQ(dump["settings"].value("CurrentLevel", -1), 2);
}

}  // namespace
