// Engine core: frame-hook dispatch, routine resumption, template instantiation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

#include "core/engine.h"

using namespace engine;

namespace {

volatile int g_sink = 0;

template <int N>
struct Spinner : Component {
    int ticks = 0;
    void on_frame() override { ticks += N; }
};

Engine& quiet(Engine& e) {
    e.log().set_sink([](const LogLine&) {});
    return e;
}

// 100k components of four types in shuffled creation order, as a scene would hold them.
void add_spinners(Engine& e, int count, std::vector<Component*>& out) {
    std::vector<int> kinds(count);
    for (int i = 0; i < count; ++i) kinds[i] = i % 4;
    std::shuffle(kinds.begin(), kinds.end(), std::mt19937(7));
    for (int k : kinds) {
        GameObject& o = e.create_object("s");
        Component* c = nullptr;
        switch (k) {
            case 0:
                c = &o.add_component<Spinner<1>>();
                break;
            case 1:
                c = &o.add_component<Spinner<2>>();
                break;
            case 2:
                c = &o.add_component<Spinner<3>>();
                break;
            default:
                c = &o.add_component<Spinner<4>>();
                break;
        }
        out.push_back(c);
    }
}

// Only the frame-hook step: physics, timed calls and routines have nothing to do here, so a whole
// frame is the dispatch plus a few empty passes.
void BM_FrameHookDispatch100k(benchmark::State& state) {
    EngineConfig cfg;
    cfg.fixed_step = 1000;  // no physics step in the measured frames
    Engine e(cfg);
    quiet(e);
    std::vector<Component*> all;
    add_spinners(e, 100000, all);
    e.step_frame();  // start hooks
    for (auto _ : state) e.step_frame();
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_FrameHookDispatch100k)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop100k(benchmark::State& state) {
    EngineConfig cfg;
    Engine e(cfg);
    quiet(e);
    std::vector<Component*> all;
    add_spinners(e, 100000, all);
    for (auto _ : state) {
        for (Component* c : all) c->on_frame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_PlainVirtualLoop100k)->Unit(benchmark::kMicrosecond);

struct Waiter : Component {
    bool running = true;
    Routine loop() {
        while (running) co_await next_frame();
    }
};

void BM_ResumeRoutinesWaitingOneFrame10k(benchmark::State& state) {
    Engine e;
    quiet(e);
    auto& w = e.create_object("w").add_component<Waiter>();
    for (int i = 0; i < 10000; ++i) w.start_routine(w.loop());
    e.step_frame();
    for (auto _ : state) e.step_frame();
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["ns_per_routine"] =
        benchmark::Counter(static_cast<double>(state.iterations() * 10000),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumeRoutinesWaitingOneFrame10k)->Unit(benchmark::kMicrosecond);

// Instantiate and destroy of a template is measured at several scene sizes in scale_bench.cpp.

}  // namespace
