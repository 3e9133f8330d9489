// A walker crosses a walled yard through the runner: the scene's nav-mesh is baked on the first run,
// loaded from the cache beside the stored settings on the second, and the walker ends at its goal.
#include <nlohmann/json.hpp>

#include "scenarios/scenario_support.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "NavMesh", "components": [{"type": "NavMeshSettings", "size": [40, 0, 40]}]},
  {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
  {"name": "Wall", "position": [0, 1.5, -4], "scale": [1, 3, 24], "components": [{"type": "BoxCollider"}]},
  {"id": "goal", "name": "Goal", "position": [10, 0, 0]},
  {"name": "Walker", "position": [-10, 0, 0],
   "components": [{"type": "NavMeshAgent", "target": "goal", "speed": 4, "stoppingDistance": 0.3}]}
]})";

class Navigation : public iwtest::ScenarioTest {};

TEST_F(Navigation, a_walker_reaches_its_goal_around_a_wall_and_the_second_run_uses_the_cache) {
    const std::string scene = write("NavYard.json", kScene);
    iwtest::RunResult r = run_scene({scene, "--frames", "600"});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(log.find("nav-mesh baked"), std::string::npos) << log;
    const nlohmann::json dump = read_dump();
    const nlohmann::json* walker = iwtest::find_object(dump["objects"], "Walker");
    ASSERT_NE(walker, nullptr);
    const auto& p = (*walker)["position"];
    EXPECT_NEAR(p[0].get<float>(), 10, 0.35f);
    EXPECT_NEAR(p[2].get<float>(), 0, 0.35f);

    r = run_scene({scene, "--frames", "1"});
    ASSERT_EQ(r.status, 0) << r.output();
    EXPECT_NE(log.find("nav-mesh loaded from cache"), std::string::npos) << log;
}

}  // namespace
