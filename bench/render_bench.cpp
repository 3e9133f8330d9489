// The window's frame: "GamePlay" (mission 0 under way) at 1280 x 720 through Mesa's llvmpipe, as CI
// and a machine without a GPU draw it (goal: at most 16 ms a frame). Each iteration is one frame: the
// engine's step (which draws) and glFinish, so the software rasteriser's work is counted. Counters:
// the share of the frame spent drawing, the instanced shapes, and the heap allocations of one extra
// draw of the same frame (goal: none). Extra boxes stand in for a denser generated city.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "allocations.h"
#include "camera/renderer.h"
#include "core/engine.h"
#include "register_all.h"
#include "render/frame_renderer.h"
#include "render/window.h"
#include "scene/scene_manager.h"
#include "ui/pointer_events.h"

namespace {

void add_city_blocks(engine::Engine& engine, int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        auto& o = engine.create_object("BenchBlock");
        float x = static_cast<float>(i % side - side / 2) * 14.0f,
              z = static_cast<float>(i / side - side / 2) * 14.0f;
        float h = 6.0f + static_cast<float>((i * 7919) % 40);
        o.set_local_position({x, h * 0.5f, z});
        o.set_local_scale({9, h, 9});
        auto& r = o.add_component<engine::Renderer>();
        r.color = engine::Color(0.55f + 0.1f * static_cast<float>(i % 3), 0.55f, 0.6f);
    }
}

void BM_GamePlayFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::EngineConfig config;
    config.screen_width = 1280, config.screen_height = 720;
    engine::Engine engine(config);
    engine.log().set_sink([](const engine::LogLine&) {});
    ironwing::register_all(engine.registry());
    ironwing::RunnerHooks hooks;
    ironwing::configure_runner(hooks);
    if (hooks.start) hooks.start(engine);
    engine::Window window;
    std::string error;
    if (!window.open("ironwing bench", 1280, 720, &error)) return state.SkipWithError(error.c_str());
    auto& renderer = engine.service<engine::FrameRenderer>();
    if (!renderer.init(&error)) return state.SkipWithError(error.c_str());
    int w = 0, h = 0;
    window.drawable_size(w, h);
    renderer.set_drawable_size(w, h);
    engine.app().set_screen_size(w, h);
    if (!engine.service<engine::SceneManager>().load_scene("GamePlay", nullptr))
        return state.SkipWithError("GamePlay does not load");
    engine.run_frames(60);
    engine::ui_click(engine, "Ok");  // the objective panel closes; the mission runs
    engine.run_frames(60);
    add_city_blocks(engine, static_cast<int>(state.range(0)));
    engine.run_frames(2);

    std::vector<double> frames, drawing;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine.step_frame();
        auto stepped = std::chrono::steady_clock::now();
        glFinish();
        auto end = std::chrono::steady_clock::now();
        window.swap();
        frames.push_back(std::chrono::duration<double>(end - start).count());
        drawing.push_back(renderer.stats().draw_seconds +
                          std::chrono::duration<double>(end - stepped).count());
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const uint64_t before = bench_allocation_count();
    renderer.on_render();
    const uint64_t allocations = bench_allocation_count() - before;
    glFinish();
    state.counters["frame_median_ms"] = median(frames) * 1000;
    state.counters["draw_share"] = median(drawing) / std::max(1e-9, median(frames));
    state.counters["instances"] = static_cast<double>(renderer.stats().instances);
    state.counters["render_allocations"] = static_cast<double>(allocations);
    renderer.shutdown();
}

}  // namespace

BENCHMARK(BM_GamePlayFrame)->Arg(0)->Arg(2000)->Arg(5000)->Iterations(200)->Unit(benchmark::kMillisecond);
