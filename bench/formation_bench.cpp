// The formation kit at scale. Generation of a 21 x 21 block formation (goal: at most 1 ms); a frame
// of squads, each a leader with a 3 x 3 block and 9 followers holding its slots, walking straight
// (100 leaders, goal: at most 2 ms) and with nav-mesh paths and the search on (1,000 agents, goal:
// at most 2 ms; also 100 and 5,000 to show how it scales). The frame benchmarks report the heap
// allocations per frame, which in steady state should be none.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "allocations.h"
#include "core/engine.h"
#include "formation/AgentMain.h"
#include "formation/LdrCreate.h"
#include "formation/PositionObj.h"
#include "navigation/nav_mesh_settings.h"
#include "navigation/navigation.h"
#include "physics/collider.h"
#include "register_all.h"
#include "scene/scene_manager.h"

namespace {

using namespace engine;

std::unique_ptr<Engine> make_engine() {
    EngineConfig config;
    config.frame_delta = 1.0 / 60.0;
    auto e = std::make_unique<Engine>(config);
    e->log().set_sink([](const LogLine&) {});
    ironwing::register_all(e->registry());
    return e;
}

void BM_GenerateBlock21x21(benchmark::State& state) {
    auto e = make_engine();
    GameObject& leader = e->create_object("Leader");
    leader.add_component<game::LdrMain>().set_enabled(false);
    auto& create = leader.add_component<game::LdrCreate>();
    create.SetPrefab(e->service<SceneManager>().load_template("templates/formation_slot.json"));
    for (auto _ : state) {
        create.vGenerateFormation(game::SpawnMethod::Block, 10, 10, 10, 10, 2.5f, 2.5f);
        state.PauseTiming();
        if (create.FormationPositions().size() != 441) state.SkipWithError("not 441 slots");
        create.vClearFormation();
        e->step_frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateBlock21x21)->Unit(benchmark::kMillisecond);

// Without its colliders an agent or slot costs the physics world nothing: what is left is the kit.
void drop_colliders(Engine& e, GameObject& o) {
    for (Collider* c : o.get_components<Collider>()) e.destroy(*c);
    for (GameObject* child : o.children()) drop_colliders(e, *child);
}

// `leaders` squads in lanes 16 m apart, each walking toward a path point 80 m ahead.
std::unique_ptr<Engine> squads(int leaders, bool nav, bool colliders = true) {
    auto e = make_engine();
    auto& scenes = e->service<SceneManager>();
    GameObject* leader_t =
        scenes.load_template(nav ? "templates/formation_nav_leader.json" : "templates/formation_leader.json");
    GameObject* follower_t = scenes.load_template("templates/formation_follower.json");
    GameObject* point_t = scenes.load_template("templates/formation_path_point.json");
    const int columns = 25;
    const float lane = 16;
    const int rows = (leaders + columns - 1) / columns;
    if (nav) {
        e->service<Navigation>().set_cache_folder({});
        const float width = columns * lane + 20, depth = rows * lane + 120;
        GameObject& ground = e->create_object("Ground");
        ground.set_position({width / 2 - 10, -0.5f, depth / 2 - 20});
        ground.add_component<BoxCollider>().size = {width, 1, depth};
        auto& settings = e->create_object("NavMesh").add_component<NavMeshSettings>();
        settings.cellSize = 0.5f;
        settings.tileSize = 64;
    }
    for (int i = 0; i < leaders; ++i) {
        const Vec3 at(static_cast<float>(i % columns) * lane, 1, static_cast<float>(i / columns) * lane);
        GameObject& l = e->instantiate(*leader_t, at, Quat::identity());
        l.get_component<game::LdrMain>()->m_iAgentGroupNum = i;
        GameObject& p = e->instantiate(*point_t, at + Vec3(0, 0, 80), Quat::identity());
        p.get_component<game::PosPatScript>()->m_GroupNum = i;
        for (int f = 0; f < 9; ++f) {
            GameObject& flr = e->instantiate(
                *follower_t, at + Vec3((f % 3 - 1) * 2.0f, 0, -6.0f - (f / 3) * 2.0f), Quat::identity());
            flr.get_component<game::FlrMain>()->m_iAgentGroupNum = i;
        }
    }
    e->run_seconds(6);  // every follower has found, reached and locked into its slot
    if (!colliders) {
        for (const char* tag : {"Leader", "Follower"})
            for (GameObject* o : e->find_all_with_tag(tag)) drop_colliders(*e, *o);
        e->step_frame();
    }
    return e;
}

void run_frames(benchmark::State& state, Engine& e) {
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench_allocation_count();
        e.step_frame();
        allocations += bench_allocation_count() - before;
        ++frames;
    }
    state.counters["agents"] = static_cast<double>(e.find_all_with_tag("Leader").size() * 10);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
}

// Second argument 0: the same squads without colliders (no contacts, no physics), the kit's own share.
void BM_SquadsFrame(benchmark::State& state) {
    auto e = squads(static_cast<int>(state.range(0)), false, state.range(1) != 0);
    run_frames(state, *e);
}
BENCHMARK(BM_SquadsFrame)
    ->Args({100, 1})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({500, 0})
    ->Unit(benchmark::kMillisecond);

void BM_NavSquadsFrame(benchmark::State& state) {
    auto e = squads(static_cast<int>(state.range(0)), true);
    run_frames(state, *e);
}
BENCHMARK(BM_NavSquadsFrame)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
