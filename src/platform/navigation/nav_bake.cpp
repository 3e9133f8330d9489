// The Recast bake: the bake box is cut into square tiles that bake independently (in parallel) into
// Detour tile data.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "core/log.h"
#include "navigation/nav_internal.h"

namespace engine::nav_detail {

namespace {

// Detour stores at most six vertices per polygon, and dtCreateNavMeshData fails when given more.
constexpr int kVertsPerPoly = 6;

// Recast reserves 0 for RC_NULL_AREA, so walkable areas are stored one higher: area 3 becomes 4.
// bake_tile takes the one off again before the polygons go to Detour.
unsigned char recast_area(int area) {
    return area == kNavAreaNotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

// Owns one Recast object and frees it on every return path of the function that holds it. The
// allocation may have given null, so test p before using * or ->. Copying is deleted because two
// owners would free the same object twice.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* q) : p(q) {}
    ~Owned() {
        if (p) Free(p);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};
using Heightfield = Owned<rcHeightfield, rcFreeHeightField>;
using Compact = Owned<rcCompactHeightfield, rcFreeCompactHeightfield>;
using Contours = Owned<rcContourSet, rcFreeContourSet>;
using PolyMesh = Owned<rcPolyMesh, rcFreePolyMesh>;
using Detail = Owned<rcPolyMeshDetail, rcFreePolyMeshDetail>;

struct Grid {
    rcConfig cfg{};
    int tiles_x = 0, tiles_z = 0;
    float tile_world = 0;
};

// Turns the settings' world units into Recast's cell counts. Height and radius round up so the
// agent is not taken for smaller than it is; climb rounds down so no step above the limit passes.
// With radius 0.5, height 2, climb 0.4 and cells 0.3 wide and 0.2 high, that gives a radius of 2,
// a height of 10 and a climb of 2.
Grid make_grid(const BakeInput& in) {
    const BakeSettings& s = in.settings;
    Grid g;
    rcConfig& c = g.cfg;
    c.cs = s.cell_size;
    c.ch = s.cell_height;
    c.walkableSlopeAngle = s.max_slope;
    // Recast requires a walkable height of at least 3 voxels, however coarse the cells are.
    c.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agent_height / s.cell_height)));
    c.walkableClimb = static_cast<int>(std::floor(s.max_climb / s.cell_height));
    c.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    c.maxEdgeLen = static_cast<int>(12 / s.cell_size);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = kVertsPerPoly;
    c.tileSize = s.tile_size;
    // The border brings in neighbouring geometry, so that erosion and regions agree on both sides
    // of a tile edge. A radius of 2 cells gives a border of 5, and a 128-cell tile is then built
    // on 138 by 138 cells.
    c.borderSize = c.walkableRadius + 3;
    c.width = c.height = c.tileSize + 2 * c.borderSize;
    c.detailSampleDist = s.cell_size * 6;
    c.detailSampleMaxError = s.cell_height;
    g.tile_world = static_cast<float>(c.tileSize) * c.cs;
    const Vec3 extent = in.bounds.size();
    // Rounding up lets the last tile reach past the bounds rather than cut them short: 100 units
    // at 38.4 per tile make 3 tiles. A flat extent still gets one.
    g.tiles_x = std::max(1, static_cast<int>(std::ceil(extent.x / g.tile_world)));
    g.tiles_z = std::max(1, static_cast<int>(std::ceil(extent.z / g.tile_world)));
    return g;
}

// Compares x and z only, because a tile spans the whole height of the bake; touching edges count
// as overlap.
bool overlaps(const Bounds& b, const float* bmin, const float* bmax) {
    return b.min.x <= bmax[0] && b.max.x >= bmin[0] && b.min.z <= bmax[2] && b.max.z >= bmin[2];
}

// Recast sees surfaces only: a closed shape's inside would be empty air above its floor. Fill every
// column under the shape from its lowest to its highest surface, so only the top stays walkable.
bool fill_solid(rcContext& ctx, const Source& s, rcHeightfield& hf, int merge) {
    const float cs = hf.cs, ch = hf.ch;
    // The column range is clamped to this tile's heightfield, border included. A shape that misses
    // it leaves an empty range, which is success with nothing to fill.
    const int x0 = std::max(0, static_cast<int>(std::floor((s.bounds.min.x - hf.bmin[0]) / cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((s.bounds.max.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((s.bounds.min.z - hf.bmin[2]) / cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((s.bounds.max.z - hf.bmin[2]) / cs)));
    if (x0 > x1 || z0 > z1) return true;
    const int w = x1 - x0 + 1;
    // A column no triangle touches keeps lo above hi, and the last loop recognises it by that.
    std::vector<float> lo(static_cast<size_t>(w) * (z1 - z0 + 1), std::numeric_limits<float>::infinity());
    std::vector<float> hi(lo.size(), -std::numeric_limits<float>::infinity());
    const float* v = s.verts.data();
    for (size_t t = 0; t + 2 < s.tris.size(); t += 3) {
        const float *a = v + 3 * s.tris[t], *b = v + 3 * s.tris[t + 1], *c = v + 3 * s.tris[t + 2];
        // The triangle's plane as y = y0 + gx * x + gz * z; a vertical triangle (a wall) adds nothing.
        const float ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
        const float vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
        const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        // ny is twice the triangle's area seen from above, so near zero the gradients would divide
        // by almost nothing.
        if (std::fabs(ny) < 1e-9f) continue;
        const float gx = -nx / ny, gz = -nz / ny;
        const float minz = std::min({a[2], b[2], c[2]}), maxz = std::max({a[2], b[2], c[2]});
        // Only rows whose centre lies inside the triangle count, hence the half cell. A triangle
        // from 1.2 to 3.7 cells gives ceil(0.7) = 1 to floor(3.2) = 3, the rows centred at 1.5,
        // 2.5 and 3.5.
        const int cz0 = std::max(z0, static_cast<int>(std::ceil((minz - hf.bmin[2]) / cs - 0.5f)));
        const int cz1 = std::min(z1, static_cast<int>(std::floor((maxz - hf.bmin[2]) / cs - 0.5f)));
        const float* e[3][2] = {{a, b}, {b, c}, {c, a}};
        // Row by row: the cell centres between where the row's line enters and leaves the triangle.
        for (int z = cz0; z <= cz1; ++z) {
            const float pz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
            float xa = std::numeric_limits<float>::infinity(), xb = -xa;
            for (auto& [p, q] : e) {
                // Both ends lie strictly on the same side of the row's line, so this edge does not
                // cross it.
                if ((p[2] - pz) * (q[2] - pz) > 0) continue;
                // An edge lying exactly on the line adds both its ends; the interpolation below
                // would divide by zero for it.
                if (p[2] == q[2]) {
                    xa = std::min({xa, p[0], q[0]}), xb = std::max({xb, p[0], q[0]});
                    continue;
                }
                const float x = p[0] + (pz - p[2]) * (q[0] - p[0]) / (q[2] - p[2]);
                xa = std::min(xa, x), xb = std::max(xb, x);
            }
            if (!(xa <= xb)) continue;
            const int cx0 = std::max(x0, static_cast<int>(std::ceil((xa - hf.bmin[0]) / cs - 0.5f)));
            const int cx1 = std::min(x1, static_cast<int>(std::floor((xb - hf.bmin[0]) / cs - 0.5f)));
            for (int x = cx0; x <= cx1; ++x) {
                const float px = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
                const float y = a[1] + gx * (px - a[0]) + gz * (pz - a[2]);
                const size_t i = static_cast<size_t>(z - z0) * w + (x - x0);
                lo[i] = std::min(lo[i], y);
                hi[i] = std::max(hi[i], y);
            }
        }
    }
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t i = static_cast<size_t>(z - z0) * w + (x - x0);
            // Skips columns without any surface and those whose top lies below the heightfield's
            // floor.
            if (!(lo[i] <= hi[i]) || hi[i] < hf.bmin[1]) continue;
            // The same rounding the rasteriser uses, so the fill meets the top surface's span.
            const int smin =
                std::clamp(static_cast<int>(std::floor((lo[i] - hf.bmin[1]) / ch)), 0, RC_SPAN_MAX_HEIGHT);
            const int smax = std::clamp(static_cast<int>(std::ceil((hi[i] - hf.bmin[1]) / ch)), smin + 1,
                                        RC_SPAN_MAX_HEIGHT);
            // The fill is added as unwalkable, yet the shape's top stays walkable: when spans
            // merge with tops no more than merge voxels apart, Recast keeps the larger area id,
            // and RC_NULL_AREA is 0.
            if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin),
                           static_cast<unsigned short>(smax), RC_NULL_AREA, merge))
                return false;
        }
    return true;
}

bool rasterize(rcContext& ctx, const BakeInput& in, const rcConfig& cfg, rcHeightfield& hf) {
    std::vector<unsigned char> areas;
    for (const Source& s : in.sources) {
        if (!overlaps(s.bounds, cfg.bmin, cfg.bmax)) continue;
        const int nv = static_cast<int>(s.verts.size() / 3), nt = static_cast<int>(s.tris.size() / 3);
        // rcMarkWalkableTriangles writes only the triangles that are flat enough, so the rest must
        // start as unwalkable and not keep the previous source's values.
        areas.assign(static_cast<size_t>(nt), RC_NULL_AREA);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, s.verts.data(), nv, s.tris.data(), nt,
                                areas.data());
        // Swaps Recast's general walkable id for the source's own area and leaves steep triangles
        // alone. A "Not Walkable" source turns to RC_NULL_AREA here but is still rasterised, so it
        // blocks what it covers.
        for (unsigned char& a : areas)
            if (a == RC_WALKABLE_AREA) a = recast_area(s.area);
        if (!rcRasterizeTriangles(&ctx, s.verts.data(), nv, s.tris.data(), areas.data(), nt, hf,
                                  cfg.walkableClimb))
            return false;
        if (s.solid && !fill_solid(ctx, s, hf, cfg.walkableClimb)) return false;
    }
    return true;
}

// Volumes apply in list order and a later one overrides an earlier one where they overlap. Recast
// skips spans that are already unwalkable, so no volume can open up a steep slope or undo a "Not
// Walkable" volume.
void mark_volumes(rcContext& ctx, const BakeInput& in, rcCompactHeightfield& chf) {
    for (const Volume& v : in.volumes)
        rcMarkConvexPolyArea(&ctx, v.footprint.data(), static_cast<int>(v.footprint.size() / 3), v.ymin,
                             v.ymax, recast_area(v.area), chf);
}

// Bakes one tile; true with empty data when nothing walkable lies in it.
bool bake_tile(rcContext& ctx, const BakeInput& in, const Grid& g, int tx, int tz, TileBlob& out) {
    rcConfig cfg = g.cfg;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The heightfield starts one border before the tile itself. With a border of 1.5 and tiles of
    // 38.4, tile 0 covers -1.5 to 39.9 from the bounds' minimum.
    cfg.bmin[0] = in.bounds.min.x + static_cast<float>(tx) * g.tile_world - border;
    // Recast reports a surface at the top of its voxel. With the voxel grid on world multiples of the
    // cell height, lifted a hair, floors at such heights (y = 0 above all) come out where they are
    // instead of one voxel up whenever the division rounds the wrong way.
    cfg.bmin[1] = cfg.ch * std::floor(in.bounds.min.y / cfg.ch) - cfg.ch + std::min(1e-3f, 0.05f * cfg.ch);
    cfg.bmin[2] = in.bounds.min.z + static_cast<float>(tz) * g.tile_world - border;
    cfg.bmax[0] = cfg.bmin[0] + g.tile_world + 2 * border;
    // Leaves an agent's height of room above the highest surface.
    cfg.bmax[1] = in.bounds.max.y + in.settings.agent_height;
    cfg.bmax[2] = cfg.bmin[2] + g.tile_world + 2 * border;
    out.x = tx;
    out.y = tz;

    Heightfield hf(rcAllocHeightfield());
    if (!hf.p || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    if (!rasterize(ctx, in, cfg, *hf)) return false;
    // The filters run on the finished heightfield, since whether a span is a ledge or lacks
    // headroom depends on its neighbours and on what lies above it, whichever source that came
    // from.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Compact chf(rcAllocCompactHeightfield());
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return false;
    // Without spans the tile is a success with empty data, so bake_mesh drops it without a
    // warning.
    if (chf->spanCount == 0) return true;
    // Volumes first, so the agent radius keeps paths off "Not Walkable" volumes too.
    mark_volumes(ctx, in, *chf);
    // Pulls the walkable area back from walls and edges by the agent's radius, so that paths can
    // treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // Monotone partitioning skips the distance field and watershed: a quarter faster on a city, and
    // the long thin polygons it makes do not change the corners a path pulls tight.
    if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return false;

    Contours cset(rcAllocContourSet());
    if (!cset.p || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return false;
    if (cset->nconts == 0) return true;
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    Detail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh.p ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0) return true;

    // Undoes recast_area and gives each polygon one flag bit for its area, so a query filter can
    // include or exclude areas by mask. Recast id 4 becomes area 3 with flag 8. The flags are 16
    // bits wide, so area numbers have to stay below 16.
    for (int i = 0; i < pmesh->npolys; ++i) {
        const int area = pmesh->areas[i] == RC_WALKABLE_AREA ? kNavAreaWalkable : pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    p.walkableHeight = in.settings.agent_height;
    p.walkableRadius = in.settings.agent_radius;
    p.walkableClimb = in.settings.max_climb;
    p.tileX = tx;
    p.tileY = tz;
    // The mesh's own bounds are used because rcBuildContours has already taken the border off
    // them; those in cfg still include it and would misplace the tile.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return false;
    // The buffer belongs to Detour's allocator, so the bytes are copied out and it is released
    // with dtFree.
    out.data.assign(data, data + size);
    dtFree(data);
    return true;
}

// The smallest b for which 2^b is at least n: 1 gives 0, 12 gives 4 and 16 gives 4 as well.
int bits_for(int n) {
    int b = 0;
    while ((1 << b) < n) ++b;
    return b;
}

}  // namespace

// Returns false only when the grid has too many tiles for the reference bits. A tile that fails on
// its own is logged and left out, and the result still counts as a bake.
bool bake_mesh(const BakeInput& in, Log& log, BakedMesh& out) {
    const Grid g = make_grid(in);
    const int count = g.tiles_x * g.tiles_z;
    // dtPolyRef is 32 bits: tile and polygon indices share what the salt leaves (at least 10 bits).
    const int tile_bits = bits_for(count);
    const int poly_bits = std::min(16, 22 - tile_bits);
    // 200 tiles take 8 bits and leave 14 for polygons. The limit is 16384 tiles, whose 14 bits
    // leave exactly 8; one tile more is refused.
    if (poly_bits < 8) {
        log.error("nav-mesh bake refused: " + std::to_string(count) +
                  " tiles are too many; raise NavMeshSettings tileSize");
        return false;
    }
    out.params = {};
    // This origin and the tile size must match the placement in bake_tile, or Detour would look
    // for tiles in the wrong cells.
    out.params.orig[0] = in.bounds.min.x;
    out.params.orig[1] = in.bounds.min.y;
    out.params.orig[2] = in.bounds.min.z;
    out.params.tileWidth = out.params.tileHeight = g.tile_world;
    out.params.maxTiles = 1 << tile_bits;
    out.params.maxPolys = 1 << poly_bits;

    // Sized before the threads start and not resized while they run, so each worker writes its own
    // slots without a lock.
    std::vector<TileBlob> tiles(static_cast<size_t>(count));
    // char rather than bool: vector<bool> packs flags into shared words, and writes from different
    // threads would race.
    std::vector<char> failed(tiles.size(), 0);
    std::atomic<int> next{0};
    auto worker = [&] {
        rcContext ctx(false);
        // The atomic counter hands each index to one worker, so slow tiles do not hold up the
        // others. Index 5 in a grid 3 tiles wide is tile (2, 1).
        for (int i = next++; i < count; i = next++)
            failed[i] = !bake_tile(ctx, in, g, i % g.tiles_x, i / g.tiles_x, tiles[i]);
    };
    // hardware_concurrency may return 0, which becomes 1. There are at most four threads, and no
    // more than there are tiles.
    const int threads =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(4, count));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    // The calling thread bakes too, which is why the pool starts one thread fewer.
    worker();
    for (auto& t : pool) t.join();

    // Tiles are collected in index order after the join, so their order does not depend on how the
    // threads were scheduled.
    out.tiles.clear();
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (failed[i]) {
            log.warning("nav-mesh: tile (" + std::to_string(tiles[i].x) + ", " + std::to_string(tiles[i].y) +
                        ") failed to bake (out of memory or too detailed) and is left empty");
            continue;
        }
        if (!tiles[i].data.empty()) out.tiles.push_back(std::move(tiles[i]));
    }
    return true;
}

}  // namespace engine::nav_detail
