// Missions 1, 2 and 6 won and lost through the real executable by the demo scripts, which play only
// as a person would: clicks, the stick, keys.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "scenarios/scenario_support.h"

namespace {

using json = nlohmann::json;

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A null object or an absent type yields a shared empty object, static so that the returned
// reference stays valid. Otherwise the reference points into the dump, which must outlive it.
const json& component(const json* object, const std::string& type) {
    static const json none = json::object();
    if (object)
        for (const json& c : (*object)["components"])
            if (c["type"] == type) return c;
    return none;
}

class DrivingMissions : public iwtest::ScenarioTest {};

TEST_F(DrivingMissions, each_is_won_and_lost_by_play) {
    struct Case {
        int mission;
        const char* script;
        bool won;
        // A value of -1 leaves the count unchecked; 0 is a real expectation, as for the roadblock
        // script, which must collect none.
        int checkpoints;  // collected on the way
    };
    const Case cases[] = {
        {1, "mission1_win.input", true, 2},        {1, "mission1_crash.input", false, -1},
        {2, "mission2_win.input", true, 3},        {2, "mission2_crash.input", false, -1},
        {2, "mission2_pedal.input", true, 3},      {6, "mission6_win.input", true, 1},
        {6, "mission6_roadblock.input", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The cases share one test and its folder, so the settings a previous case saved, such as
        // an advanced CurrentLevel, must go before the next run.
        std::filesystem::remove(path("settings.db"));
        iwtest::RunResult r = run_scene({"GamePlay", "--set", "CurrentLevel=" + std::to_string(c.mission),
                                         "--input", iwtest::demo_file(c.script)});
        ASSERT_EQ(r.status, 0) << r.output();
        EXPECT_EQ(count(log, "completion panel shown"), c.won ? 1 : 0) << log;
        // A win must show its panel exactly once, while a loss may log its panel more than once
        // and need only do so at all.
        EXPECT_EQ(count(log, "failure panel shown") > 0, !c.won) << log;
        if (c.checkpoints >= 0) {
            EXPECT_EQ(count(log, "CheckPoint_Collected"), c.checkpoints) << log;
        }
        const json dump = read_dump();
        // Winning stores the next mission and losing keeps the current one: mission 2 ends at 3
        // when won and at 2 when lost.
        EXPECT_EQ(dump["settings"]["CurrentLevel"], c.won ? c.mission + 1 : c.mission);
        EXPECT_LT(dump["time"].get<double>(), 60) << "decided by play, not by the clock";
        // Whoever drove, the car set was up and the minimap followed the car.
        const json* map = iwtest::find_object(dump["objects"], "Minimap");
        EXPECT_EQ(component(map, "Minimap")["follow"], "CarBody");
        const json* pedals = iwtest::find_object(dump["objects"], "CarControls");
        // find_object gives null for a missing name, so this has to stop the test before the
        // pointer is dereferenced below.
        ASSERT_TRUE(pedals);
        EXPECT_TRUE((*pedals)["active"].get<bool>());
        const json* stick = iwtest::find_object(dump["objects"], "FlyJoystick");
        ASSERT_TRUE(stick);
        EXPECT_FALSE((*stick)["active"].get<bool>()) << "the flying set left";
        if (std::string(c.script) == "mission2_pedal.input") {
            EXPECT_NE(log.find("] above"), std::string::npos) << "the pedal was held to full";
        }
        if (c.mission == 1) {
            // Only mission 1 is held to this line, and it must appear once whether the mission is
            // won or lost.
            EXPECT_EQ(count(log, "Sit into the car boy"), 1) << log;
        }
    }
}

TEST_F(DrivingMissions, the_car_waits_parked_and_still_until_its_set_comes_up) {
    // W is held from second 1 to second 5 and the run goes on to second 6, so the key has four
    // seconds to move the car if it is listened to.
    iwtest::RunResult r = run_scene({"GamePlay", "--set", "CurrentLevel=1", "--seconds", "6", "--input",
                                     write("keys.input", "1.0 key down W\n5.0 key up W\n")});
    ASSERT_EQ(r.status, 0) << r.output();
    const json dump = read_dump();
    const json* car = iwtest::find_object(dump["objects"], "CarBody");
    ASSERT_TRUE(car);
    // Index 2 is z. The position shows the car has not travelled, and the speed below shows it is
    // not moving at the end either.
    EXPECT_NEAR((*car)["position"][2].get<double>(), -120, 0.05)
        << "W drives nothing before the hero gets in";
    EXPECT_NEAR(component(car, "Vehicle")["speed"].get<double>(), 0, 0.01);
    // All four wheels must touch the ground, so a car hanging in the air or tipped over does not
    // pass as parked.
    EXPECT_EQ(component(car, "Vehicle")["groundedWheels"], 4);
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
}

}  // namespace
