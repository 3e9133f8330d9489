// City traffic: a frame of the gameplay scene with every car and walker moving, beside the same
// scene in its briefing (traffic not yet started); and 1,000 walkers alone on open ground.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/engine.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "register_all.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"
#include "ui/pointer_events.h"
#include "vehicles/TraficAI.h"

namespace {

using namespace engine;

// Builds the game up to the point where frames can be timed. Component types are registered and
// the level is stored before the scene loads, so that loading and the start hooks find both. Both
// variants run the same number of frames and differ only in the click.
std::unique_ptr<Engine> gameplay(bool traffic_moving) {
    EngineConfig c;
    c.settings_path = std::filesystem::temp_directory_path() / "ironwing-traffic-bench.db";
    // Starts from an empty store, so values saved by an earlier run don't change the scene.
    std::filesystem::remove(c.settings_path);
    auto e = std::make_unique<Engine>(c);
    e->log().set_sink([](const LogLine&) {});
    ironwing::register_all(e->registry());
    ironwing::RunnerHooks hooks;
    ironwing::configure_runner(hooks);
    hooks.start(*e);
    e->service<StoredSettings>().set_int("CurrentLevel", 0);
    e->service<SceneManager>().load_scene("GamePlay");
    e->run_frames(2);
    // Clicked only after two frames have run, once the scene's objects have had their first
    // frames.
    if (traffic_moving) engine::ui_click(*e, "Ok");
    e->run_frames(120);  // past the start hooks and the first contacts
    return e;
}

void frames_of(benchmark::State& state, Engine& e) {
    for (auto _ : state) e.step_frame();
}

void BM_GamePlayFrame_Briefing(benchmark::State& state) {
    auto e = gameplay(false);
    frames_of(state, *e);
}
BENCHMARK(BM_GamePlayFrame_Briefing)->Unit(benchmark::kMicrosecond);

void BM_GamePlayFrame_TrafficMoving(benchmark::State& state) {
    auto e = gameplay(true);
    // Without this check a click that had no effect would go unnoticed, and the row would report a
    // briefing frame as a traffic frame.
    if (!e->find("Traffic")) return state.SkipWithError("the traffic did not start");
    frames_of(state, *e);
}
BENCHMARK(BM_GamePlayFrame_TrafficMoving)->Unit(benchmark::kMicrosecond);

// Walkers on square rings 10 m across, 32 x 32 of them 12 m apart on one floor.
void BM_Walkers1000(benchmark::State& state) {
    Engine e;
    e.log().set_sink([](const LogLine&) {});
    GameObject& floor = e.create_object("Ground");
    // Lowered by half its vertical scale of 1, which puts the top of a unit box at y = 0, the
    // height of the routes and walkers.
    floor.set_position({0, -0.5f, 0});
    floor.set_local_scale({1000, 1, 1000});
    floor.add_component<BoxCollider>();
    // Listed in order round the ring, so neighbouring entries are always 10 m apart along one
    // side.
    const Vec3 corners[] = {{5, 0, 5}, {5, 0, -5}, {-5, 0, -5}, {-5, 0, 5}};
    e.begin_batch();
    for (int n = 0; n < 1000; ++n) {
        // Column n % 32 and row n / 32, shifted to centre the grid roughly on the floor: n = 33
        // gives (-180, 0, -180). The spacing leaves 2 m between neighbouring rings.
        const Vec3 at{static_cast<float>(n % 32) * 12 - 192, 0, static_cast<float>(n / 32) * 12 - 192};
        GameObject& route = e.create_object("Route");
        for (const Vec3& c : corners) e.create_object("P", &route).set_position(at + c);
        GameObject& w = e.create_object("Walker");
        // Starts halfway along one side of the ring, between the third and fourth corners.
        w.set_position(at + Vec3(-5, 0, 0));
        w.add_component<CharacterController>().center = {0, 0.9f, 0};
        auto& ai = w.add_component<game::TraficAI>();
        ai.Points = &route;
        // Sized to match the four points created under the route; the entries themselves are not
        // filled in here.
        ai.wayPoints.resize(4);
        ai.speed = 1.4f;
        ai.rotationSpeed = 6;
        ai.Human = true;
    }
    e.end_batch();
    e.run_frames(60);
    frames_of(state, e);
}
BENCHMARK(BM_Walkers1000)->Unit(benchmark::kMicrosecond);

}  // namespace
