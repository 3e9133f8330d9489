// How engine cost grows with the scene: inert objects next to busy ones, large scenes next to small
// ones. Each case is measured at the sizes a city scene for a phone reaches (tens of thousands of
// static objects, a few hundred that move), so a cost that follows the scene instead of the work
// shows up as a ratio between two rows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "allocations.h"
#include "core/engine.h"
#include "input/input.h"
#include "input/input_script.h"
#include "navigation/navigation.h"
#include "physics/body.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "register_all.h"
#include "scene/scene_manager.h"
#include "settings/stored_settings.h"

using namespace engine;

namespace {

EngineConfig no_physics_config() {
    EngineConfig c;
    c.fixed_step = 1000;  // no physics step in the measured frames
    return c;
}

void quiet(Engine& e) {
    e.log().set_sink([](const LogLine&) {});
}

// A component with no hooks at all: scenery, data holders, colliders of static buildings.
struct Inert : Component {
    float value = 0;
};

struct Ticker : Component {
    int ticks = 0;
    void on_frame() override { ++ticks; }
};

void add_inert(Engine& e, int count) {
    for (int i = 0; i < count; ++i) e.create_object("scenery").add_component<Inert>();
}

// --- frame dispatch ----------------------------------------------------------------------------

void BM_Frame_InertComponents(benchmark::State& state) {
    Engine e(no_physics_config());
    quiet(e);
    add_inert(e, static_cast<int>(state.range(0)));
    e.run_frames(2);  // start hooks, first calls
    for (auto _ : state) e.step_frame();
}
BENCHMARK(BM_Frame_InertComponents)->Arg(100000)->Unit(benchmark::kMicrosecond);

// 1,000 components with a frame hook, alone (Arg 0) or created in among inert ones.
void BM_Frame_1000Hooked_AmongInert(benchmark::State& state) {
    Engine e(no_physics_config());
    quiet(e);
    const int inert = static_cast<int>(state.range(0));
    for (int i = 0; i < 1000; ++i) {
        add_inert(e, inert / 1000);
        e.create_object("busy").add_component<Ticker>();
    }
    e.run_frames(2);
    for (auto _ : state) e.step_frame();
}
BENCHMARK(BM_Frame_1000Hooked_AmongInert)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

// --- physics -----------------------------------------------------------------------------------

EngineConfig physics_config() {
    EngineConfig c;
    c.frame_delta = 0.02;
    c.fixed_step = 0.02;
    return c;
}

// A static city: boxes on a grid, 4 m apart, nothing moving.
void BM_PhysicsStep_StaticCity(benchmark::State& state) {
    Engine e(physics_config());
    quiet(e);
    const int count = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int i = 0; i < count; ++i) {
        GameObject& o = e.create_object("Building");
        o.set_position({static_cast<float>(i % side) * 4, 5, static_cast<float>(i / side) * 4});
        o.add_component<BoxCollider>().size = {3, 10, 3};
    }
    e.run_frames(3);
    PhysicsWorld& world = e.service<PhysicsWorld>();
    for (auto _ : state) world.on_physics_step(0.02f);
}
BENCHMARK(BM_PhysicsStep_StaticCity)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// 5,000 crates resting on a floor, 2 m apart, settled (and so asleep) before the measured steps.
void BM_PhysicsStep_5kRestingBodies(benchmark::State& state) {
    Engine e(physics_config());
    quiet(e);
    GameObject& floor = e.create_object("Floor");
    floor.set_position({0, -0.5f, 0});
    floor.add_component<BoxCollider>().size = {400, 1, 400};
    std::vector<Body*> bodies;
    for (int i = 0; i < 5000; ++i) {
        GameObject& o = e.create_object("Crate");
        o.set_position({static_cast<float>(i % 70) * 2 - 70, 0.5f, static_cast<float>(i / 70) * 2 - 70});
        o.add_component<BoxCollider>();
        bodies.push_back(&o.add_component<Body>());
    }
    e.run_frames(200);
    PhysicsWorld& world = e.service<PhysicsWorld>();
    for (auto _ : state) world.on_physics_step(0.02f);
    state.counters["asleep"] = static_cast<double>(
        std::count_if(bodies.begin(), bodies.end(), [](Body* b) { return b->is_sleeping(); }));
}
BENCHMARK(BM_PhysicsStep_5kRestingBodies)->Unit(benchmark::kMicrosecond);

// --- instantiate and destroy -------------------------------------------------------------------

struct Part : Component {
    Ref<GameObject> buddy;
    float value = 1;
    static void describe(Describe<Part>& d) { d.field("buddy", &Part::buddy).field("value", &Part::value); }
};

// A 10-object template copied and destroyed again in a scene of Arg objects.
void BM_InstantiateDestroy10_InScene(benchmark::State& state) {
    Engine e(no_physics_config());
    quiet(e);
    add_inert(e, static_cast<int>(state.range(0)));
    GameObject& tpl = e.create_template("car");
    GameObject* prev = &tpl;
    tpl.add_component<Part>();
    for (int i = 0; i < 9; ++i) {
        GameObject& o = e.create_object("part" + std::to_string(i), i % 3 == 0 ? &tpl : prev);
        o.add_component<Part>().buddy = prev;
        prev = &o;
    }
    e.run_frames(2);
    for (auto _ : state) {
        GameObject& copy = e.instantiate(tpl);
        e.destroy(copy);
        e.step_frame();  // the copy leaves at the end of the frame
    }
}
BENCHMARK(BM_InstantiateDestroy10_InScene)->Arg(200)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// --- routines ----------------------------------------------------------------------------------

struct Sleeper : Component {
    Routine nap(double seconds) { co_await wait_seconds(seconds); }
};

// 10,000 routines waiting on seconds of scaled time, none of them due in the measured frames.
void BM_Frame_10kRoutinesWaitingSeconds(benchmark::State& state) {
    Engine e(no_physics_config());
    quiet(e);
    auto& s = e.create_object("sleeper").add_component<Sleeper>();
    for (int i = 0; i < 10000; ++i) s.start_routine(s.nap(1e6 + i));
    e.step_frame();
    for (auto _ : state) e.step_frame();
    state.counters["routines"] = static_cast<double>(e.routine_count());
}
BENCHMARK(BM_Frame_10kRoutinesWaitingSeconds)->Unit(benchmark::kMicrosecond);

// --- the real game scene -----------------------------------------------------------------------

// "GamePlay" as the runner plays it: mission 0, the briefing closed with OK, the hero taking off and
// flying forward with the stick held.
constexpr const char* kFlight =
    "4.0 click Ok\n"
    "5.0 call Player FlyBtn\n"
    "6.0 axis Vertical 1\n";

struct Game {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    ironwing::RunnerHooks hooks;

    // `nav_cache`: where the nav-mesh cache is kept across games; empty, beside the settings.
    explicit Game(const std::string& tag, const std::optional<std::filesystem::path>& nav_cache = {}) {
        dir = std::filesystem::temp_directory_path() / ("ironwing-scale-bench-" + tag);
        std::filesystem::create_directories(dir);
        EngineConfig c;
        c.settings_path = dir / "settings.db";
        std::filesystem::remove(c.settings_path);
        engine = std::make_unique<Engine>(c);
        quiet(*engine);
        if (nav_cache) engine->service<Navigation>().set_cache_folder(*nav_cache);
        ironwing::register_all(engine->registry());
        ironwing::configure_runner(hooks);
        engine->service<StoredSettings>().set_int("CurrentLevel", 0);
        auto& input = engine->service<Input>();
        input.play_script(parse_input_script(kFlight, "flight.input"));
        if (hooks.start) hooks.start(*engine);
    }
    ~Game() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    bool load(const std::filesystem::path& file) {
        std::vector<std::string> errors;
        return engine->service<SceneManager>().load_scene_file(file, &errors) && errors.empty();
    }
    void play_to(double seconds) { engine->run_seconds(seconds - engine->time().unscaled_time()); }
};

// "GamePlay" with `boxes` static boxes (collider and renderer) on a grid beside the mission area,
// written once to a scene file of its own.
std::filesystem::path gameplay_with_boxes(int boxes) {
    const auto file =
        std::filesystem::temp_directory_path() / ("ironwing-GamePlay-" + std::to_string(boxes) + ".json");
    const auto source = std::filesystem::path(IW_SOURCE_DATA_DIR) / "scenes" / "GamePlay.json";
    // Written again whenever the scene is newer, or the benchmark would measure an old game.
    if (std::filesystem::exists(file) &&
        std::filesystem::last_write_time(file) >= std::filesystem::last_write_time(source))
        return file;
    std::ifstream in(source);
    nlohmann::json scene = nlohmann::json::parse(in);
    const int side = static_cast<int>(std::ceil(std::sqrt(boxes)));
    for (int i = 0; i < boxes; ++i) {
        scene["objects"].push_back(
            {{"name", "Block"},
             {"position", {600 + (i % side) * 6, 5, 600 + (i / side) * 6}},
             {"components",
              {{{"type", "BoxCollider"}, {"size", {4, 10, 4}}}, {{"type", "Renderer"}, {"shape", "box"}}}}});
    }
    std::ofstream(file) << scene.dump();
    return file;
}

std::filesystem::path gameplay_file() {
    return std::filesystem::path(IW_SOURCE_DATA_DIR) / "scenes" / "GamePlay.json";
}

void BM_GamePlay_Frame(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    Game g("frame");
    if (!g.load(boxes ? gameplay_with_boxes(boxes) : gameplay_file()))
        return state.SkipWithError("load failed");
    g.play_to(7);
    for (auto _ : state) g.engine->step_frame();
}
BENCHMARK(BM_GamePlay_Frame)->Arg(0)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Reading, checking and building the scene, and its first frame (where every component starts).
// Arg 1 says where the nav-mesh comes from: 1, the cache an earlier load wrote (every load but the
// game's first); 0, a bake (the first load, or after the scene changed).
void BM_GamePlay_Load(benchmark::State& state) {
    const int boxes = static_cast<int>(state.range(0));
    const bool cached = state.range(1) != 0;
    const auto file = boxes ? gameplay_with_boxes(boxes) : gameplay_file();
    const auto cache = std::filesystem::temp_directory_path() / "ironwing-scale-bench-navmesh";
    std::filesystem::remove_all(cache);
    if (cached) {
        Game first("load", cache);
        if (!first.load(file)) return state.SkipWithError("load failed");
        first.engine->step_frame();  // bakes and writes the cache
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<Game>("load", cached ? cache : std::filesystem::path());
        state.ResumeTiming();
        if (!g->load(file)) return state.SkipWithError("load failed");
        g->engine->step_frame();
        state.PauseTiming();
        g.reset();  // tearing down is not loading
        state.ResumeTiming();
    }
    std::filesystem::remove_all(cache);
}
BENCHMARK(BM_GamePlay_Load)
    ->ArgsProduct({{0, 50000}, {0, 1}})
    ->ArgNames({"boxes", "cached"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Heap allocations per frame while the hero flies, from its second second of flight on.
void BM_GamePlay_FlyingAllocations(benchmark::State& state) {
    Game g("allocs");
    if (!g.load(gameplay_file())) return state.SkipWithError("load failed");
    g.play_to(7);
    const uint64_t before = bench_allocation_count();
    int64_t frames = 0;
    for (auto _ : state) {
        g.engine->step_frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(bench_allocation_count() - before) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_GamePlay_FlyingAllocations)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
