// Navigation: a service (engine.service<Navigation>()) holding the scene's nav-mesh and answering
// path queries over it. Recast and Detour stay out of sight.
//
// The nav-mesh is baked from the scene: every enabled static, solid collider (no Body above it, not
// a trigger) and every Renderer on an object carrying a NavMeshSource, with the settings of the
// scene's NavMeshSettings component (defaults without one). Closed shapes (boxes, spheres,
// capsules, cylinders) are solid: only their outside is walkable, never the floor inside them.
// NavMeshModifierVolume boxes give what lies inside them another area.
//
// A bake covers at most 4096 x 4096 cells (about 1.2 km square at the default 0.3 m cell); a larger
// one is refused with an error that names the fix (a NavMeshSettings box, or larger cells).
//
// When the bake happens: the first query or agent of a scene bakes it (NavMeshSettings bakes it as
// the scene starts); bake() bakes again on demand, e.g. after moving buildings. A scene change drops
// the mesh. Each bake is stored in the cache folder under the scene's name, together with a hash of
// everything that went into it; a later bake with the same inputs loads the file instead. A file
// whose hash differs (stale) or that does not read back whole (corrupt) is baked again, with a
// warning.
//
// Areas: up to 16 (0-15), each with a name and a cost per metre. 0 "Walkable" (cost 1),
// 1 "Not Walkable" (never part of the mesh), 2 "Jump" (cost 2); NavMeshSettings names more from 3
// on. An area mask has bit i set for every area i a query may cross (1: only "Walkable").
//
// Every query validates its input at the boundary: a non-finite point or distance is refused with
// a warning (once per distinct message and scene) and gives the "nothing found" answer.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/field_types.h"
#include "core/math.h"
#include "core/service.h"

namespace engine {

class Engine;

constexpr int kNavAreaWalkable = 0;
constexpr int kNavAreaNotWalkable = 1;
constexpr int kNavAreaJump = 2;
constexpr int kNavMaxAreas = 16;
constexpr uint32_t kNavAllAreas = 0xFFFFFFFFu;

IW_ENUM(NavMeshPathStatus, complete, partial, invalid)

// A path as the nav-mesh computed it: a query refills it in place.
//   complete  the corners lead from the start to the end
//   partial   the end cannot be reached: the corners lead to the reachable point nearest to it
//   invalid   the start or the end is off the mesh (or not in an area the mask allows); no corners
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::invalid;
    std::vector<Vec3> corners;  // on the mesh surface; corners[0] is the start, back() the end reached

    void clear() {
        status = NavMeshPathStatus::invalid;
        corners.clear();
    }
    // The length along the corners, metres.
    float length() const;
};

// The answer of sample_position and raycast.
struct NavMeshHit {
    bool hit = false;    // sample_position: a point was found; raycast: something blocked the way
    Vec3 position;       // the point on the mesh (raycast: where the way ends)
    Vec3 normal;         // raycast: the blocking edge's normal (horizontal); zero otherwise
    float distance = 0;  // from the query point, metres
    int area = -1;       // area of the polygon under `position`, -1 when none
};

// What the window draws: the mesh as triangles and the last path a query computed.
struct NavMeshDebugData {
    std::vector<Vec3> triangles;  // three corners per triangle, world space
    std::vector<uint8_t> areas;   // one area per triangle
    NavMeshPath last_path;
};

// The bake's figures, for logs and benchmarks.
struct NavMeshBakeInfo {
    bool from_cache = false;
    int tiles = 0, polygons = 0, sources = 0;
    double milliseconds = 0;
    uint64_t input_hash = 0;
};

namespace nav_detail {
struct State;
}

class Navigation : public Service {
public:
    explicit Navigation(Engine& engine);
    ~Navigation() override;

    // --- The mesh ------------------------------------------------------------------------------
    // Bakes (or loads from the cache) the current scene's nav-mesh now; false when there is none
    // (nothing to bake, or a refused setting, each logged).
    bool bake();
    // Bakes unless this scene has been baked already (or has been tried).
    bool ensure_baked();
    bool has_mesh() const;
    const NavMeshBakeInfo& bake_info() const;
    // The folder bakes are cached in. Default: "navmesh" beside the stored-settings file. Empty: no
    // cache (every bake bakes).
    void set_cache_folder(std::filesystem::path folder);
    const std::filesystem::path& cache_folder() const;
    // The cache file the current scene's bake reads and writes (empty without a cache folder).
    std::filesystem::path cache_file() const;

    // --- Queries -------------------------------------------------------------------------------
    // A path from `from` to `to` over the areas of `area_mask`, into `path` (refilled in place).
    // True when the status is complete or partial.
    bool calculate_path(Vec3 from, Vec3 to, uint32_t area_mask, NavMeshPath& path);
    NavMeshPath calculate_path(Vec3 from, Vec3 to, uint32_t area_mask = kNavAllAreas);
    // The point of the mesh nearest to `point` within `max_distance` metres.
    bool sample_position(Vec3 point, float max_distance, uint32_t area_mask, NavMeshHit& hit);
    // Walks the mesh surface straight from `from` towards `to` (horizontally). True when something
    // (an edge of the mesh, or an area outside the mask) blocks the way; hit says where. A start off
    // the mesh counts as blocked at the start.
    bool raycast(Vec3 from, Vec3 to, uint32_t area_mask, NavMeshHit& hit);

    // --- Areas ---------------------------------------------------------------------------------
    // The area's index by name, -1 when unknown.
    int area_from_name(std::string_view name) const;
    const std::string& area_name(int area) const;  // "" when unknown
    float area_cost(int area) const;
    // Costs are per metre, >= 1 (Detour's search needs costs that never undercut distance).
    void set_area_cost(int area, float cost);

    // --- Debug ---------------------------------------------------------------------------------
    const NavMeshDebugData& debug_data();

    void on_scene_unloaded() override;

    // For the navigation components; not for game code.
    nav_detail::State& impl() { return *state_; }

private:
    std::unique_ptr<nav_detail::State> state_;
};

}  // namespace engine
