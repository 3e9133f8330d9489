// Melee: the frame cost of AI enemies chasing the fighter over the nav-mesh (goal: 50 of them at most
// 0.5 ms a frame), against the same scene with the enemies standing idle, and a crowd of 200 for scale.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "core/engine.h"
#include "melee/melee_controllers.h"
#include "navigation/navigation.h"
#include "physics/collider.h"
#include "register_all.h"

namespace {

using namespace engine;

struct Arena {
    std::unique_ptr<Engine> e;
    GameObject* fighter = nullptr;
    std::vector<MeleeAIEnemy*> enemies;
    double angle = 0;
};

// A 120 m yard with 30 crates, the fighter running a 20 m circle faster than the enemies can chase.
Arena arena(int enemies, bool chasing) {
    auto dir = std::filesystem::temp_directory_path() / "ironwing-bench-melee";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EngineConfig c;
    c.settings_path = dir / "settings.db";
    Arena a;
    a.e = std::make_unique<Engine>(c);
    a.e->log().capture();
    a.e->service<Navigation>().set_cache_folder({});
    auto box = [&](Vec3 at, Vec3 size) {
        GameObject& o = a.e->create_object("Box");
        o.set_position(at);
        o.add_component<BoxCollider>().size = size;
    };
    box({0, -0.5f, 0}, {120, 1, 120});
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> pos(-50, 50), side(2, 6), turn(0, 6.283f), dist(5, 40);
    for (int i = 0; i < 30; ++i) {
        Vec3 p{pos(rng), 1.5f, pos(rng)};
        if (std::hypot(p.x, p.z) > 16 && std::hypot(p.x, p.z) < 24) continue;  // keep the running track clear
        box(p, {side(rng), 3, side(rng)});
    }
    a.fighter = &a.e->create_object("Fighter");
    auto& f = a.fighter->add_component<MeleePlayer>();
    f.maxHealth = f.currentHealth = 1e9f;
    for (int i = 0; i < enemies; ++i) {
        GameObject& o = a.e->create_object("Thug");
        float t = turn(rng), d = dist(rng);
        o.set_position({std::cos(t) * d, 0, std::sin(t) * d});
        auto& ai = o.add_component<MeleeAIEnemy>();
        ai.noticeRadius = chasing ? 200 : 0;
        ai.giveUpRadius = 200;
        ai.attackDamage = 0;
        a.enemies.push_back(&ai);
    }
    a.e->service<Navigation>().bake();
    return a;
}

void run(benchmark::State& state, bool chasing) {
    Arena a = arena(static_cast<int>(state.range(0)), chasing);
    auto frame = [&] {
        a.angle += 6.0 / 20.0 / 60.0;  // 6 m/s round a 20 m circle
        a.fighter->set_position(
            {static_cast<float>(20 * std::cos(a.angle)), 0, static_cast<float>(20 * std::sin(a.angle))});
        a.e->step_frame();
    };
    for (int i = 0; i < 120; ++i) frame();  // settle: every enemy has made its first path
    for (auto _ : state) frame();
    int moving = 0;
    for (MeleeAIEnemy* e : a.enemies)
        moving += e->state == MeleeAIState::Chase || e->state == MeleeAIState::Attack;
    state.counters["chasing"] = moving;
}

void BM_MeleeEnemiesChasing(benchmark::State& state) {
    run(state, true);
}
void BM_MeleeEnemiesIdle(benchmark::State& state) {
    run(state, false);
}

BENCHMARK(BM_MeleeEnemiesChasing)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeleeEnemiesIdle)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
