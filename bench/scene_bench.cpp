// Loading a generated scene of 10,000 objects with three components each (goal: at most 150 ms):
// reading and checking the file, then building it in the engine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/engine.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"

namespace {

// The three component types stand in for typical scene data: plain numbers, flags, text and
// references. Each key passed to d.field matches a key that object() writes into the JSON, so a
// renamed field has to change in both places.
class BenchMover : public engine::Component {
public:
    engine::Vec3 velocity;
    float speed = 1;
    static void describe(engine::Describe<BenchMover>& d) {
        d.field("velocity", &BenchMover::velocity).field("speed", &BenchMover::speed);
    }
};

class BenchHealth : public engine::Component {
public:
    int hp = 100;
    bool alive = true;
    static void describe(engine::Describe<BenchHealth>& d) {
        d.field("hp", &BenchHealth::hp).field("alive", &BenchHealth::alive);
    }
};

// Both references are written in the scene as the id of another object. health points at a
// component rather than an object, which works here because each generated object carries a
// BenchHealth.
class BenchLink : public engine::Component {
public:
    engine::Ref<engine::GameObject> next;
    engine::Ref<BenchHealth> health;
    std::string label;
    static void describe(engine::Describe<BenchLink>& d) {
        d.field("next", &BenchLink::next)
            .field("health", &BenchLink::health)
            .field("label", &BenchLink::label);
    }
};

constexpr int kGroups = 2000, kPerGroup = 5;  // a parent and four children: 10,000 objects

// Returns the JSON text of object n. children is either empty or starts with its own comma and
// key, because it is spliced in straight after the components array. For n = 1234 the layer is 18,
// the position [34, 0, 12], the turn 154 and hp 84.
std::string object(int n, const std::string& children) {
    const std::string id = "o" + std::to_string(n);
    // The modulo wraps the links so that the last objects still name an existing id: 9995 links to
    // (9995 + 7) % 10000 = 2. Many links point forward to objects that come later in the file.
    const std::string next = "o" + std::to_string((n + 7) % (kGroups * kPerGroup));
    return "{\"id\": \"" + id + "\", \"name\": \"Object " + std::to_string(n) +
           "\", \"tag\": \"Enemy\", \"layer\": " + std::to_string(n % 32) + ", \"position\": [" +
           std::to_string(n % 100) + ", 0, " + std::to_string(n / 100) + "], \"rotation\": [0, " +
           std::to_string(n % 360) + ", 0], \"components\": [" +
           "{\"type\": \"BenchMover\", \"velocity\": [1, 0, 0.5], \"speed\": 2.5}, " +
           "{\"type\": \"BenchHealth\", \"hp\": " + std::to_string(50 + n % 50) + ", \"alive\": true}, " +
           "{\"type\": \"BenchLink\", \"next\": \"" + next + "\", \"health\": \"" + next +
           "\", \"label\": \"l" + id + "\"}]" + children + "}";
}

std::string generated_scene() {
    std::string text = "{\"objects\": [\n";
    int n = 0;
    for (int g = 0; g < kGroups; ++g) {
        // The parent takes its number before its children do, though its text is built after
        // theirs. Group 0 is o0 holding o1 to o4, and group 1 is o5 holding o6 to o9.
        const int parent = n++;
        std::string children = ", \"children\": [";
        for (int c = 1; c < kPerGroup; ++c) children += (c > 1 ? ", " : "") + object(n++, "");
        text += (g ? ",\n" : "") + object(parent, children + "]");
    }
    return text + "\n]}\n";
}

struct Fixture {
    Fixture() {
        dir = std::filesystem::temp_directory_path() / "ironwing-scene-bench";
        std::filesystem::create_directories(dir / "scenes");
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before a benchmark reads it.
        std::ofstream(dir / "scenes" / "Big.json") << generated_scene();
    }
    ~Fixture() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Makes an empty engine that knows the three types. They must be registered before the scene
    // is parsed, since the file refers to them by name.
    std::unique_ptr<engine::Engine> engine() const {
        engine::EngineConfig c;
        c.data_root = dir;
        auto e = std::make_unique<engine::Engine>(c);
        e->log().capture();
        e->registry().add<BenchMover>();
        e->registry().add<BenchHealth>();
        e->registry().add<BenchLink>();
        return e;
    }
    std::filesystem::path dir;
};

const Fixture& fixture() {
    // Built on the first call and shared by the benchmarks here, so the file is written once and
    // removed when the program exits.
    static Fixture f;
    return f;
}

void BM_LoadScene10kObjects(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        // Each iteration gets its own engine, made off the clock, so objects from earlier
        // iterations can't add to the cost of this one.
        state.PauseTiming();
        auto engine = f.engine();
        state.ResumeTiming();
        auto parse = engine::parse_scene_file(engine->registry(), f.dir, f.dir / "scenes" / "Big.json");
        if (!parse.ok()) return state.SkipWithError(parse.errors.front().c_str());
        auto roots = engine::build_scene(*engine, *parse.data);
        benchmark::DoNotOptimize(roots.data());
        state.PauseTiming();
        engine.reset();  // tearing down is not loading
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene10kObjects)->Unit(benchmark::kMillisecond);

// The two halves on their own.
void BM_ReadAndCheckScene10kObjects(benchmark::State& state) {
    const Fixture& f = fixture();
    auto engine = f.engine();
    for (auto _ : state) {
        // One engine serves all iterations because only its registry is used and nothing is built
        // in it. The parse result goes out of scope inside the loop, so freeing it is part of the
        // measured time.
        auto parse = engine::parse_scene_file(engine->registry(), f.dir, f.dir / "scenes" / "Big.json");
        benchmark::DoNotOptimize(parse.data.get());
    }
}
BENCHMARK(BM_ReadAndCheckScene10kObjects)->Unit(benchmark::kMillisecond);

void BM_BuildScene10kObjects(benchmark::State& state) {
    const Fixture& f = fixture();
    auto probe = f.engine();
    auto parse = engine::parse_scene_file(probe->registry(), f.dir, f.dir / "scenes" / "Big.json");
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = f.engine();
        // The parsed data names the types of the registry it was read with: read again for this one.
        auto data = engine::parse_scene_file(engine->registry(), f.dir, f.dir / "scenes" / "Big.json").data;
        state.ResumeTiming();
        // Only this call and the release of its results are meant to be on the clock; the engine
        // and the parsed data are made while timing is paused.
        auto roots = engine::build_scene(*engine, *data);
        benchmark::DoNotOptimize(roots.data());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildScene10kObjects)->Unit(benchmark::kMillisecond);

}  // namespace
