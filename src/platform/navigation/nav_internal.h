// Private to the navigation folder: what a bake reads from the scene, the Recast bake, the cache
// file and the Detour objects behind Navigation. Game code never includes it.
#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/bounds.h"
#include "core/math.h"
#include "navigation/navigation.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace engine::nav_detail {

// The bake settings after validation.
struct BakeSettings {
    float agent_radius = 0.5f, agent_height = 2, max_climb = 0.4f, max_slope = 45;
    float cell_size = 0.3f, cell_height = 0.2f;
    int tile_size = 128;
    Vec3 center, size;
    uint32_t layers = 0xFFFFFFFFu;
};

// One piece of bake geometry in world space. A solid one is a closed shape: its inside is filled.
struct Source {
    std::vector<float> verts;  // x, y, z per vertex
    std::vector<int> tris;     // three vertex indices per triangle
    int area = kNavAreaWalkable;
    bool solid = false;
    Bounds bounds;
};

// A modifier volume as a footprint polygon (x, y, z per corner, counter-clockwise) and a height span.
struct Volume {
    std::vector<float> footprint;
    float ymin = 0, ymax = 0;
    int area = kNavAreaNotWalkable;
};

struct AreaTable {
    std::array<std::string, kNavMaxAreas> names;
    std::array<float, kNavMaxAreas> costs;
    AreaTable();
    int find(std::string_view name) const;
};

struct BakeInput {
    BakeSettings settings;
    AreaTable areas;
    std::vector<Source> sources;
    std::vector<Volume> volumes;
    Bounds bounds;  // what the bake covers
    uint64_t hash = 0;
};

// One baked tile as Detour data (owned here until the mesh takes it).
struct TileBlob {
    int x = 0, y = 0;
    std::vector<unsigned char> data;
};

struct BakedMesh {
    dtNavMeshParams params{};
    std::vector<TileBlob> tiles;
};

// Reads the scene; false (logged) when nothing can be baked.
bool gather_input(Engine& engine, BakeInput& out);
// The Recast bake; false (logged) when the settings make an impossible grid.
bool bake_mesh(const BakeInput& input, Log& log, BakedMesh& out);
// The cache: write returns false on an I/O failure; read tells why it refused a file.
enum class CacheRead { ok, missing, stale, corrupt };
bool write_cache(const std::filesystem::path& file, uint64_t hash, const BakedMesh& mesh);
CacheRead read_cache(const std::filesystem::path& file, uint64_t hash, BakedMesh& out);
// The cache file's closing checksum over its other bytes (it catches damage, not tampering).
uint64_t cache_checksum(const unsigned char* p, size_t n);

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

struct State {
    Engine& engine;
    std::filesystem::path cache_folder;
    AreaTable areas;
    BakeSettings settings;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    float snap[3] = {1, 2, 1};  // half extents a point may lie off the mesh
    bool tried = false;
    NavMeshBakeInfo info;
    NavMeshDebugData debug;
    bool debug_fresh = false;
    std::set<std::string> warned;
    std::vector<dtPolyRef> polys, straight_refs;
    std::vector<float> straight;
    std::vector<unsigned char> straight_flags;

    explicit State(Engine& e) : engine(e) {}
    void warn_once(const std::string& text);
    // Builds the Detour mesh from baked tiles; false when Detour refuses them (a corrupt cache).
    bool install(BakedMesh& baked);
    // After a search that missed the goal: the reachable polygons up to the one nearest to
    // `target` (into polys, returned count) and the point nearest to it there (goal).
    int nearest_reachable(const float* target, float* goal);
    void drop();
};

constexpr int kMaxPathPolys = 2048;
constexpr int kMaxQueryNodes = 4096;

}  // namespace engine::nav_detail
