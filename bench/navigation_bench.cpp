// Navigation: path queries through our service against raw Detour on the same mesh and the same
// 10,000 start/end pairs (goal: at most 1.1x), the bake of the "GamePlay" city (goal: at most
// 200 ms) and its load from a valid cache (goal: at most 10 ms), plus a synthetic 400 x 400 m city
// for scale.
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "core/engine.h"
#include "navigation/nav_internal.h"
#include "navigation/nav_mesh_settings.h"
#include "navigation/navigation.h"
#include "physics/collider.h"
#include "register_all.h"
#include "scene/scene_builder.h"
#include "scene/scene_loader.h"

namespace {

using namespace engine;

// Empties the folder first, so no settings or nav-mesh cache from an earlier run shapes the
// result. The library may call a benchmark function several times, and each call starts clean.
std::filesystem::path temp_folder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::unique_ptr<Engine> make_engine(const std::filesystem::path& dir) {
    EngineConfig c;
    c.settings_path = dir / "settings.db";
    auto e = std::make_unique<Engine>(c);
    e->log().capture();
    e->service<Navigation>().set_cache_folder(dir / "navmesh");
    return e;
}

BoxCollider& add_box(Engine& e, const std::string& name, Vec3 center, Vec3 size) {
    GameObject& o = e.create_object(name);
    o.set_position(center);
    auto& c = o.add_component<BoxCollider>();
    c.size = size;
    return c;
}

// The map of the baseline figure: 200 x 200 m with 100 boxes of 4-12 m in random places.
std::unique_ptr<Engine> box_map() {
    auto e = make_engine(temp_folder("ironwing-bench-nav-map"));
    add_box(*e, "Ground", {0, -0.5f, 0}, {200, 1, 200});
    // The fixed seed gives each path benchmark the same map, though each one builds its own.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-95, 95), side(4, 12);
    for (int i = 0; i < 100; ++i) {
        // Braces evaluate their items left to right, which fixes the order of the random draws; a
        // plain call could draw its arguments in any order.
        Vec3 size{side(rng), side(rng), side(rng)};
        add_box(*e, "Box" + std::to_string(i), {pos(rng), size.y / 2, pos(rng)}, size);
    }
    e->service<Navigation>().bake();
    return e;
}

// A synthetic city: 400 x 400 m of 40 m blocks (16 m buildings of varied height) and streets.
void synthetic_city(Engine& e) {
    add_box(e, "Ground", {0, -0.5f, 0}, {2000, 1, 2000});
    int n = 0;
    for (float x = -180; x <= 180; x += 40)
        for (float z = -180; z <= 180; z += 40) {
            // Since 37 and 30 share no factor, the heights run through all 30 whole values from 12
            // to 41 before repeating: blocks 0, 1 and 2 get 12, 19 and 26.
            const float h = 12 + static_cast<float>((n * 37) % 30);
            add_box(e, "Block" + std::to_string(n++), {x, h / 2, z}, {16, h, 16});
        }
    auto& s = e.create_object("NavMesh").add_component<NavMeshSettings>();
    s.size = {400, 0, 400};
}

// The shipped gameplay scene, as the game loads it. While the scene holds no NavMeshSettings the
// bake box is the 400 x 400 m around its buildings (everything static but the ground slab).
std::unique_ptr<Engine> gameplay_city(const std::filesystem::path& dir) {
    auto e = make_engine(dir);
    ironwing::register_all(e->registry());
    auto parse = parse_scene_file(e->registry(), e->data_root(), e->data_root() / "scenes" / "GamePlay.json");
    if (!parse.ok()) return nullptr;
    build_scene(*e, *parse.data);
    if (!e->find_component<NavMeshSettings>()) {
        Bounds b{};
        bool first = true;
        for (Collider* c : e->find_components<Collider>()) {
            const Bounds cb = c->bounds();
            // Leaves out triggers, colliders attached to a body and anything over 1000 m wide; the
            // ground slab would otherwise sway the centre.
            if (c->isTrigger || c->attached_body() || cb.size().x > 1000) continue;
            // The first box replaces the zero bounds, which would otherwise pull the origin into
            // the result.
            if (first) b = cb, first = false;
            b.encapsulate(cb.min), b.encapsulate(cb.max);
        }
        auto& s = e->create_object("NavMesh").add_component<NavMeshSettings>();
        s.center = b.center();
        s.size = {400, 0, 400};
    }
    return e;
}

struct Pairs {
    std::vector<Vec3> from, to;
};

// Detour takes a plain function pointer with no state argument, so the generator is the C
// library's global one, which random_pairs seeds.
float frand() {
    return static_cast<float>(rand()) / static_cast<float>(RAND_MAX);
}  // NOLINT: Detour's callback

// Needs a baked mesh, since the points are picked on it. The same seed on the same map gives both
// path benchmarks identical pairs, which makes their times comparable.
Pairs random_pairs(Navigation& nav, int count) {
    auto& st = nav.impl();
    dtQueryFilter all;
    Pairs p;
    srand(11);
    for (int i = 0; i < count; ++i)
        for (auto* list : {&p.from, &p.to}) {
            dtPolyRef ref = 0;
            Vec3 v;
            st.query->findRandomPoint(&all, frand, &ref, &v.x);
            list->push_back(v);
        }
    return p;
}

constexpr int kPairs = 10000;

void BM_PathQueryOurs(benchmark::State& state) {
    auto e = box_map();
    Navigation& nav = e->service<Navigation>();
    const Pairs pairs = random_pairs(nav, kPairs);
    NavMeshPath path;
    int complete = 0;
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i) {
            nav.calculate_path(pairs.from[i], pairs.to[i], kNavAllAreas, path);
            complete += path.status == NavMeshPathStatus::complete;
            benchmark::DoNotOptimize(path.corners.data());
        }
    state.SetItemsProcessed(state.iterations() * kPairs);
    // The share of queries that found a full path: 9,900 of 10,000 in every iteration gives 0.99.
    state.counters["complete"] =
        static_cast<double>(complete) / static_cast<double>(state.iterations() * kPairs);
}
BENCHMARK(BM_PathQueryOurs)->Unit(benchmark::kMillisecond);

// The same queries straight on Detour: nearest polygons, A*, string pulling.
void BM_PathQueryRawDetour(benchmark::State& state) {
    auto e = box_map();
    Navigation& nav = e->service<Navigation>();
    const Pairs pairs = random_pairs(nav, kPairs);
    auto& st = nav.impl();
    dtNavMeshQuery* q = dtAllocNavMeshQuery();
    // The query points into the engine's mesh, so it has to be freed before e goes away. The
    // limits come from the engine's own navigation code.
    q->init(st.mesh.get(), nav_detail::kMaxQueryNodes);
    dtQueryFilter filter;
    // Allocated once, outside the timed loop, so the loop measures Detour's search and not these
    // buffers.
    std::vector<dtPolyRef> polys(nav_detail::kMaxPathPolys), refs(nav_detail::kMaxPathPolys);
    std::vector<float> straight(3 * nav_detail::kMaxPathPolys);
    std::vector<unsigned char> flags(nav_detail::kMaxPathPolys);
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i) {
            dtPolyRef s = 0, t = 0;
            float sp[3], tp[3];
            q->findNearestPoly(&pairs.from[i].x, st.snap, &filter, &s, sp);
            q->findNearestPoly(&pairs.to[i].x, st.snap, &filter, &t, tp);
            int n = 0, ns = 0;
            q->findPath(s, t, sp, tp, &filter, polys.data(), &n, nav_detail::kMaxPathPolys);
            // No path leaves n at 0, as when an end has no polygon within reach, and then there is
            // nothing to pull straight.
            if (n > 0)
                q->findStraightPath(sp, tp, polys.data(), n, straight.data(), flags.data(), refs.data(), &ns,
                                    nav_detail::kMaxPathPolys);
            benchmark::DoNotOptimize(ns);
        }
    dtFreeNavMeshQuery(q);
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_PathQueryRawDetour)->Unit(benchmark::kMillisecond);

void BM_BakeGamePlayCity(benchmark::State& state) {
    auto e = gameplay_city(temp_folder("ironwing-bench-nav-bake"));
    if (!e) return state.SkipWithError("GamePlay.json did not load");
    Navigation& nav = e->service<Navigation>();
    // Drops the cache folder set by make_engine, so each timed bake does the whole work instead of
    // loading an earlier result.
    nav.set_cache_folder({});
    for (auto _ : state) nav.bake();
    state.counters["tiles"] = nav.bake_info().tiles;
    state.counters["polygons"] = nav.bake_info().polygons;
}
BENCHMARK(BM_BakeGamePlayCity)->Unit(benchmark::kMillisecond);

void BM_LoadGamePlayCityFromCache(benchmark::State& state) {
    auto e = gameplay_city(temp_folder("ironwing-bench-nav-cache"));
    if (!e) return state.SkipWithError("GamePlay.json did not load");
    Navigation& nav = e->service<Navigation>();
    // This untimed bake fills the empty cache, so the timed ones below can load from it.
    nav.bake();
    for (auto _ : state) nav.bake();
    // Marks the run as failed if the last bake was a full one, since the figure would then not be
    // a load time.
    if (!nav.bake_info().from_cache) state.SkipWithError("the bake did not come from the cache");
}
BENCHMARK(BM_LoadGamePlayCityFromCache)->Unit(benchmark::kMillisecond);

void BM_BakeSyntheticCity400m(benchmark::State& state) {
    auto e = make_engine(temp_folder("ironwing-bench-nav-synthetic"));
    synthetic_city(*e);
    Navigation& nav = e->service<Navigation>();
    // Bakes in full each time, as in the gameplay benchmark, so the two figures can be compared.
    nav.set_cache_folder({});
    for (auto _ : state) nav.bake();
    state.counters["tiles"] = nav.bake_info().tiles;
    state.counters["polygons"] = nav.bake_info().polygons;
}
BENCHMARK(BM_BakeSyntheticCity400m)->Unit(benchmark::kMillisecond);

}  // namespace
