// The fighting and laser missions played through the runner by their demo scripts: each script wins
// or loses its mission by input alone, and its header line gives the command it runs with.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using json = nlohmann::json;

struct Play {
    const char* script;
    int mission;
    bool won;
    int kills;   // kills counted by the mission controller (each hit zone on a burning
                 // prisoner counts one, as every zone does)
    bool laser;  // the laser reported a hit
};

std::ostream& operator<<(std::ostream& out, const Play& p) {
    return out << p.script;
}

// The arguments after "ironwing run" on the script's "#   ironwing run ..." line, with the script's
// path made absolute (the runner is started in a temporary folder).
std::vector<std::string> header_arguments(const std::string& script_path) {
    std::istringstream text(iwtest::read_file(script_path));
    const std::string marker = "#   ironwing run ";
    for (std::string line; std::getline(text, line);) {
        if (line.rfind(marker, 0) != 0) continue;
        std::istringstream words(line.substr(marker.size()));
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w.rfind("data/demo/", 0) == 0 ? script_path : w);
        return args;
    }
    return {};
}

const json* component(const json& object, const std::string& type) {
    for (const json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

class FightingMission : public iwtest::ScenarioTest, public ::testing::WithParamInterface<Play> {};

TEST_P(FightingMission, is_won_or_lost_by_input_alone) {
    const Play& play = GetParam();
    const std::string script = iwtest::demo_file(play.script);
    std::vector<std::string> args = header_arguments(script);
    ASSERT_FALSE(args.empty()) << script << " has no \"#   ironwing run\" line";
    ASSERT_EQ(args[0], "GamePlay");
    for (const std::string& a : args) ASSERT_NE(a, "call") << "scripts play by input";
    EXPECT_EQ(iwtest::read_file(script).find(" call "), std::string::npos) << "scripts play by input";

    iwtest::RunResult r = run_scene(args);
    ASSERT_EQ(r.status, 0) << r.output();
    json dump = read_dump();
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;

    const bool completed = log.find("completion panel shown") != std::string::npos;
    const bool failed = log.find("failure panel shown") != std::string::npos;
    EXPECT_EQ(completed, play.won) << log;
    EXPECT_EQ(failed, !play.won) << log;
    const int stored = dump["settings"].value("CurrentLevel", -1);
    EXPECT_EQ(stored, play.won && play.mission != 9 ? play.mission + 1 : play.mission);

    const json* controller = iwtest::find_object(dump["objects"], "GameStates");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ((*component(*controller, "GAMEStates"))["killedEnimies"], play.kills);
    EXPECT_EQ(log.find("Die Enemy") != std::string::npos, play.laser);

    // The fighting missions' fighter starts at the mission's spawn point, beside the hero.
    if (play.mission == 3 || play.mission == 4 || play.mission == 7) {
        const json* fighter = iwtest::find_object(dump["objects"], "Fighter");
        ASSERT_NE(fighter, nullptr);
        const json* fight = component(*fighter, "MeleePlayer");
        ASSERT_NE(fight, nullptr);
        EXPECT_EQ((*fight)["isDead"], !play.won && play.mission != 4);
        const json* spawn = iwtest::find_object(dump["objects"], "Spawn" + std::to_string(play.mission));
        ASSERT_NE(spawn, nullptr);
        double dx = (*fighter)["position"][0].get<double>() - (*spawn)["position"][0].get<double>();
        double dz = (*fighter)["position"][2].get<double>() - (*spawn)["position"][2].get<double>();
        EXPECT_LT(dx * dx + dz * dz, 15.0 * 15.0) << "the fighter fought near its spawn point";
    }
}

INSTANTIATE_TEST_SUITE_P(Demos, FightingMission,
                         ::testing::Values(Play{"mission3_win.input", 3, true, 2, false},
                                           Play{"mission3_lose.input", 3, false, 0, false},
                                           Play{"mission4_complete.input", 4, true, 4, false},
                                           Play{"mission4_escape.input", 4, false, 0, false},
                                           Play{"mission5_laser.input", 5, true, 0, true},
                                           Play{"mission5_timeout.input", 5, false, 0, false},
                                           Play{"mission7_win.input", 7, true, 4, false},
                                           Play{"mission7_lose.input", 7, false, 0, false},
                                           Play{"mission9_laser.input", 9, true, 0, true},
                                           Play{"mission9_timeout.input", 9, false, 0, false}),
                         [](const ::testing::TestParamInfo<Play>& info) {
                             std::string name = info.param.script;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace

namespace {

class LaserSwitch : public iwtest::ScenarioTest {};

// The won mission 5 up to the moment its hero, landed on the roof beside the first dealer and turned
// to face him, would switch the laser on: its moves, and the time of that switch.
std::pair<std::string, double> flown_to_the_first_dealer() {
    std::istringstream text(iwtest::read_file(iwtest::demo_file("mission5_laser.input")));
    std::string moves;
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        double at = 0;
        std::string verb, what;
        if (!(words >> at >> verb)) continue;
        if (verb == "click" && words >> what && what == "Btn_Eye") return {moves, at};
        moves += line + "\n";
    }
    return {moves, -1};
}

TEST_F(LaserSwitch, the_eye_buttons_switch_the_heros_laser_on_and_off) {
    auto [moves, eye] = flown_to_the_first_dealer();
    ASSERT_GT(eye, 0) << "mission5_laser.input switches the laser on";
    std::ostringstream script;
    script << std::fixed << std::setprecision(4) << moves << eye << " click Btn_Eye\n"
           << eye + 1 << " click Btn_EyeOff\n";
    iwtest::RunResult r =
        run_scene({"GamePlay", "--set", "CurrentLevel=5", "--input", write("laser.input", script.str()),
                   "--seconds", std::to_string(eye + 2)});
    ASSERT_EQ(r.status, 0) << r.output();
    const json dump = read_dump();
    const json* origin = iwtest::find_object(dump["objects"], "origin");
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ((*origin)["active"], false);
    // The beam rests on the first dealer for the second it is on, and not after.
    size_t first = log.find("Die Enemy"), last = log.rfind("Die Enemy");
    ASSERT_NE(first, std::string::npos) << log;
    auto frame_of = [&](size_t at) { return std::stoi(log.substr(log.rfind('[', at) + 1)); };
    const int on = static_cast<int>(std::lround(eye * 60));
    EXPECT_NEAR(frame_of(first), on, 3);
    EXPECT_NEAR(frame_of(last), on + 60, 3);
    EXPECT_EQ(log.find("completion panel shown"), std::string::npos) << "the second dealer still stands";
}

}  // namespace
