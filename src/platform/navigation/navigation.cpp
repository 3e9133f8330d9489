/*
 * Owns the Detour mesh of the current scene and answers path, nearest-point and ray queries on it.
 * A bake gathers the scene's input, takes the tiles from the cache file when its hash matches or
 * bakes them anew, and hands them to State::install, which checks every tile before Detour gets
 * it. Queries bake on first use, then share one filter, one query object and one set of result
 * buffers in State, so each must set the filter's flags itself and copy its results out before the
 * next one runs.
 */
#include "navigation/navigation.h"

#include <DetourCommon.h>
#include <DetourNode.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "core/engine.h"
#include "navigation/nav_internal.h"
#include "settings/settings.h"

namespace engine {

using namespace nav_detail;

namespace {

// The buffer is ample: %g prints a float in at most 12 characters, so three of them with brackets
// and separators need about 42.
std::string text(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
    return buf;
}

Vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

// Rounds up to a multiple of 4, as Detour lays out its tile sections: 13 becomes 16, 16 stays 16.
size_t align4(size_t n) {
    return (n + 3) & ~size_t(3);
}

// Detour trusts its tile data: every count, offset and index in it is used unchecked. Tiles come
// from our own bake or from the cache file, which a damaged disk or another program may have
// changed past its checksum, so a tile is checked whole (layout and every index) before Detour
// sees it.
template <class T>
const T* section(const std::vector<unsigned char>& data, size_t& at, int count) {
    // Returns the section at `at` and moves `at` past it, padding included. It checks no bounds,
    // so the caller must have compared the total size with the data first.
    const T* p = reinterpret_cast<const T*>(data.data() + at);
    at += align4(sizeof(T) * static_cast<size_t>(count));
    return p;
}

bool tile_consistent(const std::vector<unsigned char>& data, int max_polys) {
    if (data.size() < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, data.data(), sizeof h);
    const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // The upper limit keeps the int products below from overflowing: 4 * (1 << 24) is 67,108,864,
    // far inside an int.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return false;
    if (h.polyCount > max_polys || h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return false;
    // Off-mesh connections take the polygons from offMeshBase on, one each. Only the ground
    // polygons before them need a detail mesh, hence the comparison of detailMeshCount with
    // offMeshBase.
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount || h.offMeshConCount > h.polyCount - h.offMeshBase ||
        h.detailMeshCount < h.offMeshBase)
        return false;
    const size_t size = align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * h.vertCount) +
                        align4(sizeof(dtPoly) * h.polyCount) + align4(sizeof(dtLink) * h.maxLinkCount) +
                        align4(sizeof(dtPolyDetail) * h.detailMeshCount) +
                        align4(sizeof(float) * 3 * h.detailVertCount) + align4(4 * h.detailTriCount) +
                        align4(sizeof(dtBVNode) * h.bvNodeCount) +
                        align4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
    // An exact match, not just a large enough buffer: from here on each section is known to lie
    // inside the data.
    if (size != data.size()) return false;

    // The sections in Detour's order; the vector's storage is aligned for all of them.
    size_t at = align4(sizeof(dtMeshHeader));
    const float* verts = section<float>(data, at, 3 * h.vertCount);
    const dtPoly* polys = section<dtPoly>(data, at, h.polyCount);
    // Called only to step over the links. Their contents need no check because Detour rebuilds
    // them when the tile is added.
    section<dtLink>(data, at, h.maxLinkCount);
    const dtPolyDetail* details = section<dtPolyDetail>(data, at, h.detailMeshCount);
    const float* detail_verts = section<float>(data, at, 3 * h.detailVertCount);
    const unsigned char* tris = section<unsigned char>(data, at, 4 * h.detailTriCount);
    const dtBVNode* nodes = section<dtBVNode>(data, at, h.bvNodeCount);
    const dtOffMeshConnection* cons = section<dtOffMeshConnection>(data, at, h.offMeshConCount);

    // A NaN coordinate makes every path cost NaN, and Detour's search then loops for ever.
    auto all_finite = [](const float* v, size_t n) {
        return std::all_of(v, v + n, [](float f) { return std::isfinite(f); });
    };
    if (!all_finite(h.bmin, 3) || !all_finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb) || !all_finite(verts, 3 * size_t(h.vertCount)) ||
        !all_finite(detail_verts, 3 * size_t(h.detailVertCount)))
        return false;
    for (int i = 0; i < h.offMeshConCount; ++i)
        if (!all_finite(cons[i].pos, 6) || !std::isfinite(cons[i].rad)) return false;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        const bool offmesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // A polygon's type must agree with its position in the array. A ground polygon needs at
        // least three corners, an off-mesh connection its two end points.
        if (offmesh != (i >= h.offMeshBase) || p.vertCount > DT_VERTS_PER_POLYGON ||
            p.vertCount < (offmesh ? 2 : 3))
            return false;
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return false;
            // Neighbours are stored as index + 1, with 0 for no neighbour, so n may equal
            // polyCount: with 10 polygons, 10 means polygon 9. Values with DT_EXT_LINK mark an
            // edge on the tile's border and hold no polygon index.
            const unsigned short n = p.neis[j];
            if (n != 0 && !(n & DT_EXT_LINK) && n > h.polyCount) return false;
        }
        if (offmesh) continue;
        const dtPolyDetail& d = details[i];
        if (size_t(d.vertBase) + d.vertCount > size_t(h.detailVertCount) ||
            size_t(d.triBase) + d.triCount > size_t(h.detailTriCount))
            return false;
        // A triangle corner counts through the polygon's own vertices first and then its detail
        // vertices, so the limit is the sum of both. The fourth byte of each triangle holds edge
        // flags and is not an index.
        for (int t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[4 * (size_t(d.triBase) + t) + k] >= p.vertCount + d.vertCount) return false;
    }
    // A leaf of the bounding-volume tree holds a polygon index. An inner node holds a negative
    // number, the distance to skip when its box is missed, and so passes this test.
    for (int i = 0; i < h.bvNodeCount; ++i)
        if (nodes[i].i >= h.polyCount) return false;
    for (int i = 0; i < h.offMeshConCount; ++i)
        if (cons[i].poly != h.offMeshBase + i) return false;
    return true;
}

// The mesh's parameters as the bake writes them: Detour allocates maxTiles tiles before it checks
// anything, and packs tile and polygon indices into 22 bits of a 32-bit reference.
bool params_consistent(const dtNavMeshParams& p, size_t tiles) {
    auto pow2 = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    if (!pow2(p.maxTiles) || !pow2(p.maxPolys) || static_cast<size_t>(p.maxTiles) < tiles) return false;
    int bits = 0;
    // For a power of two this counts its exponent. 64 tiles of 65536 polygons need 6 + 16 = 22
    // bits and pass; 128 such tiles need 23 and are refused.
    for (int n = p.maxTiles; n > 1; n >>= 1) ++bits;
    for (int n = p.maxPolys; n > 1; n >>= 1) ++bits;
    return bits <= 22 && p.maxPolys <= (1 << 16) && std::isfinite(p.tileWidth) && p.tileWidth > 0 &&
           std::isfinite(p.tileHeight) && p.tileHeight > 0 && std::isfinite(p.orig[0]) &&
           std::isfinite(p.orig[1]) && std::isfinite(p.orig[2]);
}

std::filesystem::path default_cache_folder(const Engine& engine) {
    // The cache goes in a folder next to the settings file, whether that file's path was
    // configured or is the default one.
    const auto& configured = engine.config().settings_path;
    return (configured.empty() ? Settings::default_path() : configured).parent_path() / "navmesh";
}

}  // namespace

// --- State ---------------------------------------------------------------------------------------

void State::warn_once(const std::string& message) {
    // The cap bounds both the set and the log when a caller sends a different bad point each
    // frame. After 256 distinct messages new ones are dropped until the scene is unloaded.
    if (warned.size() < 256 && warned.insert(message).second) engine.log().warning(message);
}

void State::drop() {
    // The query holds a pointer to the mesh, so it goes first. `tried`, the areas and the settings
    // stay, because bake and install call this in the middle of their work.
    query.reset();
    mesh.reset();
    info = {};
    debug = {};
    debug_fresh = false;
}

// Detour ends a partial path at the polygon it entered nearest to the goal, measured from where
// it entered; the reachable point nearest to the goal can lie on another polygon. The search has
// visited every reachable polygon by now: pick the one whose closest point is nearest and walk its
// parents back to the start.
int State::nearest_reachable(const float* target, float* goal) {
    // The nodes are those of the last search, so this must run straight after findPath, before
    // another search clears the pool.
    const dtNodePool* pool = query->getNodePool();
    const dtNode* best = nullptr;
    float best_d = std::numeric_limits<float>::infinity();
    // Node indices start at 1. Index 0 means "no node", which is also the start node's parent and
    // ends the walk further down.
    for (int i = 1; i <= pool->getNodeCount(); ++i) {
        const dtNode* n = pool->getNodeAtIdx(static_cast<unsigned>(i));
        if (!n || !n->id || !(n->flags & (DT_NODE_OPEN | DT_NODE_CLOSED))) continue;
        // Most polygons lie farther away than the best so far, sideways already: skip them cheaply.
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh->getTileAndPolyByRefUnsafe(n->id, &tile, &poly);
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int v = 0; v < poly->vertCount; ++v) {
            const float* q = &tile->verts[poly->verts[v] * 3];
            lo[0] = std::min(lo[0], q[0]), hi[0] = std::max(hi[0], q[0]);
            lo[1] = std::min(lo[1], q[2]), hi[1] = std::max(hi[1], q[2]);
        }
        // Distance from the target to the polygon's bounding rectangle along x, 0 when inside its
        // range. With lo 4 and hi 6, a target at 1 gives 3 and one at 5 gives 0. The true distance
        // cannot be smaller, so skipping on it loses no better polygon.
        const float dx = std::max({lo[0] - target[0], 0.0f, target[0] - hi[0]});
        const float dz = std::max({lo[1] - target[2], 0.0f, target[2] - hi[1]});
        if (dx * dx + dz * dz >= best_d) continue;
        float p[3];
        if (dtStatusFailed(query->closestPointOnPoly(n->id, target, p, nullptr))) continue;
        const float d = dtVdistSqr(p, target);
        if (d < best_d) best_d = d, best = n, dtVcopy(goal, p);
    }
    int count = 0;
    // The walk runs from the best polygon back to the start, hence the reversal. If no polygon
    // qualified, the count is 0 and `goal` keeps the caller's value.
    for (const dtNode* n = best; n && count < kMaxPathPolys; n = pool->getNodeAtIdx(n->pidx))
        polys[count++] = n->id;
    std::reverse(polys.begin(), polys.begin() + count);
    return count;
}

// Starts from an empty state and on each failure drops what was built, so no half-filled mesh
// remains. The query is created last, which lets has_mesh test it alone. `areas` and `settings`
// must be set before the call, since the filter costs and snap distances come from them.
bool State::install(BakedMesh& baked) {
    drop();
    if (!params_consistent(baked.params, baked.tiles.size())) return false;
    mesh.reset(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&baked.params))) return drop(), false;
    std::set<std::pair<int, int>> placed;
    for (TileBlob& t : baked.tiles) {
        if (!tile_consistent(t.data, baked.params.maxPolys)) return drop(), false;
        // The tile sits where the file says, once: the bake lays one layer of tiles on a grid.
        dtMeshHeader h;
        std::memcpy(&h, t.data.data(), sizeof h);
        if (h.x != t.x || h.y != t.y || h.layer != 0 || t.x < 0 || t.y < 0 || t.x >= baked.params.maxTiles ||
            t.y >= baked.params.maxTiles || !placed.insert({t.x, t.y}).second)
            return drop(), false;
        const int size = static_cast<int>(t.data.size());
        // DT_TILE_FREE_DATA makes the mesh free the tile with dtFree, so it needs its own copy
        // from dtAlloc, not the vector's memory. If addTile fails the mesh has not taken the copy,
        // and it is freed here.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return drop(), false;
        std::memcpy(data, t.data.data(), t.data.size());
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return drop(), false;
        }
        info.polygons += reinterpret_cast<const dtMeshHeader*>(t.data.data())->polyCount;
    }
    query.reset(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) return drop(), false;
    info.tiles = static_cast<int>(baked.tiles.size());
    for (int a = 0; a < kNavMaxAreas; ++a) filter.setAreaCost(a, areas.costs[a]);
    // A point counts as on the mesh within two radii sideways and one agent height up or down.
    snap[0] = snap[2] = std::max(2 * settings.agent_radius, 2 * settings.cell_size);
    snap[1] = std::max(settings.agent_height, 2 * settings.cell_height);
    // Sized once here so that queries can pass these buffers to Detour without allocating; the
    // limits given in the queries must not exceed them.
    polys.resize(kMaxPathPolys);
    straight.resize(3 * kMaxPathPolys);
    straight_flags.resize(kMaxPathPolys);
    straight_refs.resize(kMaxPathPolys);
    return true;
}

// --- The mesh ------------------------------------------------------------------------------------

Navigation::Navigation(Engine& engine) : state_(std::make_unique<State>(engine)) {
    state_->cache_folder = default_cache_folder(engine);
}

// Defined here because deleting a State needs its full type.
Navigation::~Navigation() = default;

bool Navigation::bake() {
    State& s = *state_;
    Log& log = s.engine.log();
    const auto start = std::chrono::steady_clock::now();
    // Set before anything can fail, so ensure_baked does not repeat a failing bake on every query.
    // Calling bake directly still tries again.
    s.tried = true;
    s.drop();
    BakeInput in;
    if (!gather_input(s.engine, in)) return false;
    // Must come before install, which reads both. This also replaces costs set earlier through
    // set_area_cost.
    s.areas = in.areas;
    s.settings = in.settings;

    BakedMesh baked;
    bool loaded = false;
    const auto file = cache_file();
    if (!file.empty()) {
        const CacheRead r = read_cache(file, in.hash, baked);
        // A file counts as loaded only once Detour has accepted its tiles. One that reads well but
        // fails in install is reported as corrupt and baked again; a missing file is normal and
        // gives no warning.
        loaded = r == CacheRead::ok && s.install(baked);
        if (r == CacheRead::stale)
            log.warning("nav-mesh cache " + file.string() +
                        " is stale (what goes into the bake changed); baking again");
        else if (r == CacheRead::corrupt || (r == CacheRead::ok && !loaded))
            log.warning("nav-mesh cache " + file.string() + " is corrupt; baking again");
    }
    if (!loaded) {
        if (!bake_mesh(in, log, baked)) return false;
        // A failed write costs only the next start's time, so the bake goes on with a warning.
        if (!file.empty() && !write_cache(file, in.hash, baked))
            log.warning("nav-mesh cache " + file.string() + " could not be written");
        if (!s.install(baked)) {
            log.error("nav-mesh: Detour refused the baked tiles");
            return false;
        }
    }
    // Filled in after install, whose drop() clears `info`; install itself has set the tile and
    // polygon counts.
    s.info.from_cache = loaded;
    s.info.sources = static_cast<int>(in.sources.size());
    s.info.input_hash = in.hash;
    s.info.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char line[160];
    std::snprintf(line, sizeof line, "nav-mesh %s: %d tiles, %d polygons from %d sources (%.1f ms)",
                  loaded ? "loaded from cache" : "baked", s.info.tiles, s.info.polygons, s.info.sources,
                  s.info.milliseconds);
    log.info(line);
    return true;
}

bool Navigation::ensure_baked() {
    // Bakes at most once per scene, whether or not it succeeds; on_scene_unloaded clears the flag.
    if (!state_->tried) bake();
    return has_mesh();
}

bool Navigation::has_mesh() const {
    return state_->query != nullptr;
}

const NavMeshBakeInfo& Navigation::bake_info() const {
    return state_->info;
}

void Navigation::set_cache_folder(std::filesystem::path folder) {
    // Takes effect at the next bake and leaves the current mesh alone. An empty folder turns the
    // cache off.
    state_->cache_folder = std::move(folder);
}

const std::filesystem::path& Navigation::cache_folder() const {
    return state_->cache_folder;
}

std::filesystem::path Navigation::cache_file() const {
    if (state_->cache_folder.empty()) return {};
    // Turns the scene name into a plain file name: "Level 1/a" gives "Level_1_a.navmesh". The cast
    // matters because isalnum is undefined for negative char values.
    std::string name = state_->engine.scene_name();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    return state_->cache_folder / ((name.empty() ? std::string("scene") : name) + ".navmesh");
}

void Navigation::on_scene_unloaded() {
    state_->drop();
    state_->tried = false;
    state_->warned.clear();
}

// --- Queries -------------------------------------------------------------------------------------

bool Navigation::calculate_path(Vec3 from, Vec3 to, uint32_t area_mask, NavMeshPath& path) {
    State& s = *state_;
    path.clear();
    if (!finite(from) || !finite(to)) {
        s.warn_once("calculate_path refused a non-finite point: from " + text(from) + " to " + text(to));
        s.debug.last_path = path;
        return false;
    }
    if (!ensure_baked()) return false;
    // Bit n of the mask admits area n. The cut to 16 bits fits Detour's polygon flags, so a mask
    // of -1 becomes 0xFFFF, all areas.
    s.filter.setIncludeFlags(static_cast<unsigned short>(area_mask & 0xFFFFu));
    dtPolyRef start = 0, end = 0;
    float spos[3], epos[3];
    s.query->findNearestPoly(&from.x, s.snap, &s.filter, &start, spos);
    s.query->findNearestPoly(&to.x, s.snap, &s.filter, &end, epos);
    int count = 0;
    // Either reference is 0 when no allowed polygon lies within the snap distance of its point;
    // the path then stays empty.
    if (start && end)
        s.query->findPath(start, end, spos, epos, &s.filter, s.polys.data(), &count, kMaxPathPolys);
    if (count > 0) {
        // Detour also returns a path when it cannot reach the goal, so only the last polygon tells
        // a complete path from a partial one. A complete path ends at `epos`, the destination
        // moved onto the mesh, not at `to` itself.
        const bool reached = s.polys[count - 1] == end;
        float goal[3];
        dtVcopy(goal, epos);
        if (!reached) count = s.nearest_reachable(epos, goal);
        int corners = 0;
        // Pulls the polygon corridor tight into corners. The first corner is the start point,
        // which is why agents begin with corner 1.
        s.query->findStraightPath(spos, goal, s.polys.data(), count, s.straight.data(),
                                  s.straight_flags.data(), s.straight_refs.data(), &corners, kMaxPathPolys);
        for (int i = 0; i < corners; ++i)
            path.corners.push_back(vec(&s.straight[3 * static_cast<size_t>(i)]));
        if (corners > 0) path.status = reached ? NavMeshPathStatus::complete : NavMeshPathStatus::partial;
    }
    s.debug.last_path = path;
    return path.status != NavMeshPathStatus::invalid;
}

NavMeshPath Navigation::calculate_path(Vec3 from, Vec3 to, uint32_t area_mask) {
    NavMeshPath path;
    calculate_path(from, to, area_mask, path);
    return path;
}

bool Navigation::sample_position(Vec3 point, float max_distance, uint32_t area_mask, NavMeshHit& hit) {
    State& s = *state_;
    hit = {};
    if (!finite(point) || !std::isfinite(max_distance) || max_distance < 0) {
        s.warn_once("sample_position refused " + text(point) + " within " + std::to_string(max_distance) +
                    ": the point must be finite and the distance finite and not negative");
        return false;
    }
    if (!ensure_baked()) return false;
    s.filter.setIncludeFlags(static_cast<unsigned short>(area_mask & 0xFFFFu));
    const float ext[3] = {max_distance, max_distance, max_distance};
    dtPolyRef ref = 0;
    float nearest[3];
    s.query->findNearestPoly(&point.x, ext, &s.filter, &ref, nearest);
    if (!ref) return false;
    const float d = Vec3::distance(point, vec(nearest));
    // Detour searches a box, whose corners lie beyond the radius: with a distance of 1, a point
    // 0.9 off along both x and z is 1.27 away and is refused here.
    if (d > max_distance) return false;
    unsigned char area = 0;
    s.mesh->getPolyArea(ref, &area);
    hit = {true, vec(nearest), Vec3::zero(), d, area};
    return true;
}

bool Navigation::raycast(Vec3 from, Vec3 to, uint32_t area_mask, NavMeshHit& hit) {
    State& s = *state_;
    hit = {};
    if (!finite(from) || !finite(to)) {
        s.warn_once("raycast refused a non-finite point: from " + text(from) + " to " + text(to));
        return false;
    }
    if (!ensure_baked()) {
        // Without a mesh, or with a start off it, the ray counts as blocked at once, so callers
        // don't take it for a clear line. Area -1 says that no polygon was involved.
        hit = {true, from, Vec3::zero(), 0, -1};
        return true;
    }
    s.filter.setIncludeFlags(static_cast<unsigned short>(area_mask & 0xFFFFu));
    dtPolyRef start = 0;
    float spos[3];
    s.query->findNearestPoly(&from.x, s.snap, &s.filter, &start, spos);
    if (!start) {
        hit = {true, from, Vec3::zero(), 0, -1};
        return true;
    }
    float t = 0, normal[3] = {0, 0, 0};
    int count = 0;
    s.query->raycast(start, spos, &to.x, &s.filter, &t, normal, s.polys.data(), &count, kMaxPathPolys);
    // Detour gives t as a fraction of the way to `to`, and a huge value when no wall was hit. From
    // x = 0 to x = 8, t = 0.25 puts the hit at x = 2.
    const bool blocked = t <= 1;
    Vec3 p = Vec3::lerp_unclamped(vec(spos), to, blocked ? t : 1.0f);
    // The ray runs in the xz plane, so the height comes from the last polygon it crossed; if that
    // has none at p, the interpolated y stays. The area reported is that polygon's, the one before
    // the wall.
    const dtPolyRef last = count > 0 ? s.polys[count - 1] : start;
    float h = p.y;
    if (dtStatusSucceed(s.query->getPolyHeight(last, &p.x, &h))) p.y = h;
    unsigned char area = 0;
    s.mesh->getPolyArea(last, &area);
    hit = {blocked, p, vec(normal), Vec3::distance(vec(spos), p), area};
    return blocked;
}

// --- Areas ---------------------------------------------------------------------------------------

int Navigation::area_from_name(std::string_view name) const {
    return state_->areas.find(name);
}

const std::string& Navigation::area_name(int area) const {
    // Static because the function returns a reference, which must outlive the call for an area out
    // of range too.
    static const std::string none;
    return area >= 0 && area < kNavMaxAreas ? state_->areas.names[area] : none;
}

float Navigation::area_cost(int area) const {
    return area >= 0 && area < kNavMaxAreas ? state_->areas.costs[area] : 0;
}

void Navigation::set_area_cost(int area, float cost) {
    State& s = *state_;
    // Detour estimates the cost still to go from the straight distance. A cost below 1 per metre
    // would make that estimate too high, and the path found might not be the cheapest.
    if (area < 0 || area >= kNavMaxAreas || !std::isfinite(cost) || cost < 1) {
        s.warn_once("set_area_cost refused area " + std::to_string(area) + " cost " + std::to_string(cost) +
                    ": areas are 0-15 and costs finite and at least 1");
        return;
    }
    // The table answers area_cost and feeds the next install of the filter, while the filter is
    // what searches read, so both must change together. Paths already computed keep their corners.
    s.areas.costs[area] = cost;
    s.filter.setAreaCost(area, cost);
}

// --- Debug ---------------------------------------------------------------------------------------

const NavMeshDebugData& Navigation::debug_data() {
    State& s = *state_;
    // The triangles are built once per mesh and kept until drop() clears the flag. last_path is
    // written by calculate_path directly and needs no rebuild.
    if (s.debug_fresh || !s.mesh) return s.debug;
    s.debug.triangles.clear();
    s.debug.areas.clear();
    const dtNavMesh& mesh = *s.mesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // The mesh has a slot for each possible tile; empty ones have no header.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[p];
            for (int j = 0; j < pd.triCount; ++j) {
                const unsigned char* t = &tile->detailTris[(pd.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // With a polygon of 4 vertices, index 3 is its own last vertex and index 5 is
                    // detail vertex vertBase + 1.
                    const float* v = t[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[t[k]] * 3]
                                         : &tile->detailVerts[(pd.vertBase + t[k] - poly.vertCount) * 3];
                    s.debug.triangles.push_back(vec(v));
                }
                // One area per triangle against three points, so areas[i] belongs to the points
                // from 3 * i on.
                s.debug.areas.push_back(poly.getArea());
            }
        }
    }
    s.debug_fresh = true;
    return s.debug;
}

float NavMeshPath::length() const {
    float total = 0;
    // Starting at 1 gives 0 for a path with no corners or just one.
    for (size_t i = 1; i < corners.size(); ++i) total += Vec3::distance(corners[i - 1], corners[i]);
    return total;
}

}  // namespace engine
