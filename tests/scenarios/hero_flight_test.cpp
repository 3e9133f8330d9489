// The hero in the gameplay scene, through the runner: take-off with the fly button, three seconds of
// flight along the camera at flight speed, and the landing on the ground, read from the state dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using iwtest::find_object;
using json = nlohmann::json;

class HeroFlight : public iwtest::ScenarioTest {
protected:
    // Plays mission 0 with the flight script, for `seconds` or to the script's end. At 50 frames a
    // second every frame has exactly one physics step, so no key press of the script falls into a
    // frame without one (which the hero would never see).
    int run(std::optional<double> seconds) {
        std::vector<std::string> args = {"GamePlay",
                                         "--fps",
                                         "50",
                                         "--set",
                                         "CurrentLevel=0",
                                         "--input",
                                         iwtest::demo_file("hero_flight.input")};
        if (seconds) args.insert(args.end(), {"--seconds", std::to_string(*seconds)});
        last = run_scene(args);
        dump = read_dump();
        return last.status;
    }
    const json& player() {
        static const json none = json::object();
        const json* p = find_object(dump["objects"], "Player");
        EXPECT_NE(p, nullptr) << "no Player in the dump";
        return p ? *p : none;
    }
    const json& hero_ctrl() {
        static const json none = json::object();
        for (const json& c : player()["components"])
            if (c["type"] == "HeroCtrl") return c;
        ADD_FAILURE() << "no HeroCtrl on the Player";
        return none;
    }
    float coordinate(int axis) { return player()["position"][axis].get<float>(); }

    iwtest::RunResult last;
    json dump;
};

TEST_F(HeroFlight, takes_off_flies_along_the_camera_and_lands_on_the_ground) {
    // The end of the flight: 3 s at 15 m/s along the level camera, high above the ground.
    ASSERT_EQ(run(9.0), 0) << last.output();
    EXPECT_EQ(hero_ctrl()["baseState"], "Fly");
    EXPECT_EQ(hero_ctrl()["flyCounter"], 1);
    EXPECT_GT(coordinate(1), 3);
    EXPECT_NEAR(coordinate(2), 45, 2);
    EXPECT_NEAR(coordinate(0), 0, 0.5f);

    // Coasting to a hover, then Z: back on the ground a little further on.
    ASSERT_EQ(run(std::nullopt), 0) << last.output();
    EXPECT_NE(log.find("FlyBtn: take-off"), std::string::npos) << log;
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;
    EXPECT_EQ(hero_ctrl()["baseState"], "Base");
    EXPECT_EQ(hero_ctrl()["grounded"], true);
    EXPECT_NEAR(coordinate(1), 0, 0.1f);
    EXPECT_GT(coordinate(2), 50);
    EXPECT_LT(coordinate(2), 60);
}

}  // namespace
