// Tween service: one frame's update of 10,000 running move tweens, and the heap allocations it makes.
//
// Allocations are counted by the benchmark binary's operator new (allocations.cpp); each benchmark
// reports allocs_per_frame over its timed frames.
#include <benchmark/benchmark.h>

#include "allocations.h"
#include "core/engine.h"
#include "tween/tween.h"
#include "tween/tweens.h"

namespace {

using namespace engine;
namespace tw = engine::tween;

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

Engine& quiet(Engine& e) {
    e.log().set_sink([](const LogLine&) {});
    return e;
}

void measure(benchmark::State& state, tw::Tweens& tweens) {
    tweens.on_tween(kFrame);  // past the start: every tween has captured its way
    const uint64_t before = bench_allocation_count();
    for (auto _ : state) tweens.on_tween(kFrame);
    const uint64_t made = bench_allocation_count() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
    state.counters["tweens"] = tweens.count();
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// Root objects, world-space moves on two axes with an easing: the common case of the 2D scenes.
void BM_Tweens10kMoves(benchmark::State& state) {
    Engine e;
    quiet(e);
    for (int i = 0; i < kTweens; ++i) {
        GameObject& o = e.create_object("o");
        o.set_position({float(i % 100), float(i / 100), 0});
        tw::move_to(o, {{"x", -5.0f},
                        {"y", 5.0f},
                        {"time", 1e6f},
                        {"easeType", "easeInOutQuad"},
                        {"onComplete", "changePositon"}});
    }
    measure(state, e.service<tw::Tweens>());
}
BENCHMARK(BM_Tweens10kMoves)->Unit(benchmark::kMicrosecond);

// Children of rotated parents, ping-pong loops turning several times a second: the world-space
// conversion and the wrap path.
void BM_Tweens10kPingPongChildren(benchmark::State& state) {
    Engine e;
    quiet(e);
    std::vector<GameObject*> parents;
    for (int i = 0; i < 100; ++i) {
        GameObject& p = e.create_object("p");
        p.set_euler_angles({0, 0, float(i)});
        parents.push_back(&p);
    }
    for (int i = 0; i < kTweens; ++i) {
        GameObject& o = e.create_object("o", parents[i % 100]);
        tw::move_to(o, {{"position", Vec3(1, 2, 0)},
                        {"time", 0.1f + 0.001f * (i % 50)},
                        {"loopType", "pingPong"},
                        {"easeType", "easeOutBack"}});
    }
    measure(state, e.service<tw::Tweens>());
}
BENCHMARK(BM_Tweens10kPingPongChildren)->Unit(benchmark::kMicrosecond);

}  // namespace
