// Physics: closest-hit rays through our query against the same rays through Bullet directly (same
// world: 1000 static boxes on 200 x 200 m), and a step of 500 dynamic bodies resting on a floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "core/engine.h"
#include "physics/body.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "physics/world_impl.h"

namespace {

using namespace engine;

constexpr int kRays = 100000;
constexpr float kRayLength = 50;

EngineConfig quiet_config() {
    EngineConfig c;
    c.frame_delta = 0.02;
    c.fixed_step = 0.02;
    return c;
}

struct Ray {
    Vec3 origin, direction;
};

// The city: 1000 boxes of 2-10 m footprint and 3-30 m height over 200 x 200 m, and rays of 50 m
// from 1 to 20 m up, in every direction (mostly level).
struct City {
    Engine engine{quiet_config()};
    std::vector<Ray> rays;

    City() {
        engine.log().set_sink([](const LogLine&) {});
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> across(-100, 100), footprint(2, 10), height(3, 30);
        for (int i = 0; i < 1000; ++i) {
            GameObject& o = engine.create_object("Building");
            const float h = height(rng);
            o.set_position({across(rng), h * 0.5f, across(rng)});
            o.set_rotation(Quat::euler(0, across(rng) * 1.8f, 0));
            o.add_component<BoxCollider>().size = {footprint(rng), h, footprint(rng)};
        }
        engine.run_frames(3);  // let the broadphase settle its static tree
        std::uniform_real_distribution<float> street(1, 20), turn(-1, 1), tilt(-0.3f, 0.3f);
        for (int i = 0; i < kRays; ++i)
            rays.push_back({{across(rng), street(rng), across(rng)},
                            Vec3(turn(rng), tilt(rng), turn(rng)).normalized()});
    }
    PhysicsWorld& world() { return engine.service<PhysicsWorld>(); }
};

City& city() {
    static City c;
    return c;
}

void BM_RayCast100k_Query(benchmark::State& state) {
    City& c = city();
    PhysicsWorld& world = c.world();
    for (auto _ : state) {
        int hits = 0;
        RaycastHit hit;
        for (const Ray& r : c.rays) hits += world.ray_cast(r.origin, r.direction, hit, kRayLength);
        benchmark::DoNotOptimize(hits);
        state.counters["hits"] = hits;
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RayCast100k_Query)->Unit(benchmark::kMillisecond);

void BM_RayCast100k_RawBullet(benchmark::State& state) {
    City& c = city();
    btCollisionWorld& world = *c.world().impl().world;
    for (auto _ : state) {
        int hits = 0;
        for (const Ray& r : c.rays) {
            const btVector3 from = physics_detail::to_bt(r.origin);
            const btVector3 to = physics_detail::to_bt(r.origin + r.direction * kRayLength);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        benchmark::DoNotOptimize(hits);
        state.counters["hits"] = hits;
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_RayCast100k_RawBullet)->Unit(benchmark::kMillisecond);

// What 1000 static colliders cost a step when nothing moves (the hand-move and field checks).
void BM_StepCity1000Static(benchmark::State& state) {
    City& c = city();
    for (auto _ : state) c.world().on_physics_step(0.02f);
}
BENCHMARK(BM_StepCity1000Static)->Unit(benchmark::kMicrosecond);

// 500 boxes on a floor, 2 m apart, settled for four seconds.
struct Yard {
    Engine engine{quiet_config()};
    std::vector<Body*> bodies;

    Yard() {
        engine.log().set_sink([](const LogLine&) {});
        GameObject& floor = engine.create_object("Floor");
        floor.set_position({0, -0.5f, 0});
        floor.add_component<BoxCollider>().size = {100, 1, 100};
        for (int i = 0; i < 500; ++i) {
            GameObject& o = engine.create_object("Crate");
            o.set_position({static_cast<float>(i % 25) * 2 - 25, 0.5f, static_cast<float>(i / 25) * 2 - 20});
            o.add_component<BoxCollider>();
            bodies.push_back(&o.add_component<Body>());
        }
        engine.run_frames(200);
    }
    PhysicsWorld& world() { return engine.service<PhysicsWorld>(); }
};

Yard& yard() {
    static Yard y;
    return y;
}

// Resting bodies fall asleep, as they do in a scene.
void BM_Step500Resting_Asleep(benchmark::State& state) {
    Yard& y = yard();
    for (auto _ : state) y.world().on_physics_step(0.02f);
    state.counters["asleep"] = static_cast<double>(
        std::count_if(y.bodies.begin(), y.bodies.end(), [](Body* b) { return b->is_sleeping(); }));
}
BENCHMARK(BM_Step500Resting_Asleep)->Unit(benchmark::kMicrosecond);

// The same bodies kept awake: every contact is solved each step.
void BM_Step500Resting_Awake(benchmark::State& state) {
    Yard& y = yard();
    for (auto _ : state) {
        state.PauseTiming();
        for (Body* b : y.bodies) b->wake_up();
        state.ResumeTiming();
        y.world().on_physics_step(0.02f);
    }
}
BENCHMARK(BM_Step500Resting_Awake)->Unit(benchmark::kMicrosecond);

}  // namespace
