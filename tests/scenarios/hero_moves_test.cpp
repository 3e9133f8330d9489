// The hero's climbing, wall-running, swimming and ragdoll played in their test scenes through the
// runner: the state and the position from the dump at moments along each script.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/scenario_support.h"

namespace {

using iwtest::find_object;
using json = nlohmann::json;

// One checkpoint along a script. The table below fills the fields by position, so changing their
// order would silently swap the bounds. Both ends of each range are allowed.
struct Moment {
    const char* what;
    double at;
    const char* base_state;
    const char* climb_state;  // nullptr: not checked
    float y_min, y_max;       // the hero's height
    float z_min, z_max;       // and how far along +z he is
};

// A scene, the input script that drives it, and the checkpoints to test. Each checkpoint gets a
// run of its own, so they don't depend on each other.
struct Play {
    const char* scene;
    const char* script;
    std::vector<Moment> moments;
};

class HeroMoves : public iwtest::ScenarioTest {
protected:
    // Plays the script from its beginning and stops after `seconds`, so the dump shows the hero at
    // that moment. At 50 frames a second each frame has one physics step, which keeps short key
    // presses from being missed. The function returns a value, so gtest's ASSERT macros can't be
    // used here: a failed run is recorded and the dump is read anyway.
    json at(const Play& p, double seconds) {
        iwtest::RunResult r = run_scene({p.scene, "--fps", "50", "--input", iwtest::demo_file(p.script),
                                         "--seconds", std::to_string(seconds)});
        EXPECT_EQ(r.status, 0) << r.output();
        EXPECT_EQ(log.find("error:"), std::string::npos) << log;
        return read_dump();
    }
};

TEST_F(HeroMoves, every_state_of_the_hero_is_reached_by_play_in_the_test_scenes) {
    const Play plays[] = {
        {"HeroClimbing",
         "hero_climb.input",
         {{"reaching for the edge", 3.5, "Climb", "Climb", 0, 1, 9, 10},
          {"hanging", 4.4, "Climb", "Edge", 0.8f, 0.95f, 9.7f, 9.9f},
          {"pulling up", 7.0, "Climb", "Top", 1, 4, 9.7f, 10.3f},
          {"on top", 10, "Base", "None", 2.95f, 3.05f, 10, 11}}},
        {"HeroWallRun",
         "hero_wallrun.input",
         {{"running on the wall", 2.3, "Base", nullptr, 1.2f, 3, 5, 8},
          {"down again", 5, "Base", nullptr, -0.05f, 0.05f, 10, 20}}},
        {"HeroPool",
         "hero_pool.input",
         {{"walking in", 3, "Base", nullptr, -0.05f, 0.3f, 7, 9.5f},
          {"going in", 5, "Swim", nullptr, -2, -0.5f, 11, 14},
          {"floating over the deep end", 16, "Swim", nullptr, -1.9f, -1.3f, 25, 30.5f},
          {"out again", 28, "Base", nullptr, -0.05f, 0.1f, -3, 3}}},
        {"HeroFalls",
         "hero_falls.input",
         {{"flying", 3, "Fly", nullptr, 10, 25, 5, 11},
          {"a ragdoll", 6, "PhysX", nullptr, 0, 12, 8, 13},
          {"stood up", 10, "Base", nullptr, -0.05f, 0.05f, 8, 13}}},
    };
    // Thirteen checkpoints make thirteen runs. For "hanging" the climbing script is replayed for
    // 4.4 s, then the hero must be in Climb/Edge at a height of 0.8 to 0.95.
    for (const Play& p : plays) {
        for (const Moment& m : p.moments) {
            SCOPED_TRACE(std::string(p.scene) + ": " + m.what);
            const json dump = at(p, m.at);
            const json* player = find_object(dump["objects"], "Player");
            ASSERT_NE(player, nullptr);
            // Points into `dump`, so it must not be used after this iteration.
            const json* hero = nullptr;
            for (const json& c : (*player)["components"])
                if (c["type"] == "HeroCtrl") hero = &c;
            ASSERT_NE(hero, nullptr);
            EXPECT_EQ((*hero)["baseState"], m.base_state);
            // The null check also keeps a null pointer out of the string comparison.
            if (m.climb_state) {
                EXPECT_EQ((*hero)["climbState"], m.climb_state);
            }
            const float y = (*player)["position"][1].get<float>(), z = (*player)["position"][2].get<float>();
            EXPECT_GE(y, m.y_min);
            EXPECT_LE(y, m.y_max);
            EXPECT_GE(z, m.z_min);
            EXPECT_LE(z, m.z_max);
        }
    }
}

}  // namespace
