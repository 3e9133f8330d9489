// What a bake reads from the scene: settings, geometry and volumes, and the hash of all of it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "camera/renderer.h"
#include "core/engine.h"
#include "navigation/nav_internal.h"
#include "navigation/nav_mesh_settings.h"
#include "physics/collider.h"
#include "physics/primitive_mesh.h"

namespace engine::nav_detail {

namespace {

// Bump when the bake's output changes for the same input, so old cache files read as stale.
constexpr uint64_t kBakeVersion = 6;
// 4096 × 4096 cells: beyond this one bake takes seconds and gigabytes.
constexpr double kMaxCells = 4096.0 * 4096.0;

// A running 64-bit hash in which the order of the bytes matters. value() hashes the object's raw
// bytes, so give it only types without padding, whose contents would be indeterminate.
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
};

// "%g" keeps six significant digits, so 0.3f reads as 0.3 in the messages.
std::string num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", f);
    return buf;
}

// An exact comparison, because a box size of exactly zero means that no box was set and the bake
// covers every source.
bool is_zero(Vec3 v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Clamps a setting into its range, warning with the place when it had to.
float checked(Log& log, const NavMeshSettings* s, const char* field, float v, float def, float lo, float hi) {
    const std::string where = s ? "NavMeshSettings on \"" + s->object().name() + "\": " : "NavMeshSettings: ";
    // This has to come before the range test: NaN compares false with both limits and would pass
    // as valid.
    if (!std::isfinite(v)) {
        log.warning(where + field + " is not a finite number; using " + num(def));
        return def;
    }
    if (v < lo || v > hi) {
        float c = std::clamp(v, lo, hi);
        log.warning(where + field + " " + num(v) + " is outside " + num(lo) + "-" + num(hi) + "; using " +
                    num(c));
        return c;
    }
    return v;
}

// Fills in.settings and the named areas from the first NavMeshSettings found, or from a
// default-constructed one when the scene has none. Values out of range are corrected with a
// warning, so the bake goes on and later steps can divide by the cell sizes.
void read_settings(Engine& engine, BakeInput& in) {
    auto all = engine.find_components<NavMeshSettings>();
    const NavMeshSettings* s = all.empty() ? nullptr : all.front();
    if (all.size() > 1)
        engine.log().warning("more than one NavMeshSettings in the scene; using the one on \"" +
                             s->object().name() + "\"");
    NavMeshSettings defaults;
    const NavMeshSettings& src = s ? *s : defaults;
    Log& log = engine.log();
    BakeSettings& b = in.settings;
    b.agent_radius = checked(log, s, "agentRadius", src.agentRadius, 0.5f, 0.05f, 50);
    b.agent_height = checked(log, s, "agentHeight", src.agentHeight, 2, 0.1f, 100);
    b.max_climb = checked(log, s, "maxClimb", src.maxClimb, 0.4f, 0, 20);
    b.max_slope = checked(log, s, "maxSlope", src.maxSlope, 45, 0, 89);
    b.cell_size = checked(log, s, "cellSize", src.cellSize, 0.3f, 0.05f, 4);
    b.cell_height = checked(log, s, "cellHeight", src.cellHeight, 0.2f, 0.02f, 2);
    // The trip through float loses nothing here, as whole numbers up to 1024 are exact in it.
    b.tile_size =
        static_cast<int>(checked(log, s, "tileSize", static_cast<float>(src.tileSize), 128, 16, 1024));
    b.center = src.center;
    b.size = src.size;
    // One NaN or infinity makes the whole sum non-finite, and opposite infinities add up to NaN,
    // so a single test covers three components.
    if (!std::isfinite(b.center.x + b.center.y + b.center.z) ||
        !std::isfinite(b.size.x + b.size.y + b.size.z) || b.size.x < 0 || b.size.y < 0 || b.size.z < 0) {
        log.warning(
            "NavMeshSettings: center and size must be finite and size not negative; baking around every "
            "source");
        b.center = b.size = Vec3::zero();
    }
    b.layers = src.layers.bits;
    for (size_t i = 0; i < src.areaNames.size(); ++i) {
        // Named areas start at 3, after the three built-in ones that the AreaTable constructor
        // sets. The first entry of areaNames is area 3, the second area 4.
        const int area = 3 + static_cast<int>(i);
        if (area >= kNavMaxAreas) {
            log.warning("NavMeshSettings: at most " + std::to_string(kNavMaxAreas - 3) + " named areas; \"" +
                        src.areaNames[i] + "\" and later ones are ignored");
            break;
        }
        in.areas.names[area] = src.areaNames[i];
        // A name without a cost of its own gets 1, and a cost below 1 is raised to 1.
        float cost = i < src.areaCosts.size() ? src.areaCosts[i] : 1.0f;
        in.areas.costs[area] = checked(log, s, "areaCosts", cost, 1, 1, 1e6f);
    }
}

// Looks the name up and falls back to "Walkable" with a warning, so a misspelt area leaves the
// surface in the mesh.
int area_of(Engine& engine, const AreaTable& areas, const std::string& name, const Component& where) {
    int a = areas.find(name);
    if (a < 0) {
        engine.log().warning("\"" + where.object().name() + "\" " + where.type_name() +
                             ": unknown nav-mesh area \"" + name + "\"; using \"Walkable\"");
        a = kNavAreaWalkable;
    }
    return a;
}

// The strings have to match those closed_shape compares: a box renderer gives "box" and is filled
// as a solid, while "plane" and "quad" stay open surfaces.
const char* render_shape_name(RenderShape s) {
    switch (s) {
        case RenderShape::box:
            return "box";
        case RenderShape::sphere:
            return "sphere";
        case RenderShape::capsule:
            return "capsule";
        case RenderShape::cylinder:
            return "cylinder";
        case RenderShape::plane:
            return "plane";
        case RenderShape::quad:
            return "quad";
        case RenderShape::none:
            break;
    }
    return "";
}

// Shapes with an inside. Only these may be marked solid, since fill_solid fills everything between
// the lowest and highest surface of a column.
bool closed_shape(const std::string& name) {
    return name == "box" || name == "sphere" || name == "capsule" || name == "cylinder";
}

// Places local vertices into the world and closes the source's bounds.
template <class F>
void place(Source& s, const std::vector<Vec3>& local, const std::vector<int>& tris, F to_world) {
    s.verts.reserve(local.size() * 3);
    // Starting from the first vertex keeps the world origin out of the bounds; local must
    // therefore not be empty.
    s.bounds = {to_world(local.front()), to_world(local.front())};
    for (Vec3 v : local) {
        Vec3 w = to_world(v);
        s.verts.insert(s.verts.end(), {w.x, w.y, w.z});
        s.bounds.encapsulate(w);
    }
    s.tris = tris;
    // Recast tells a floor from a ceiling by winding: a mirroring scale turns every triangle over.
    const Vec3 o = to_world(Vec3::zero());
    const Vec3 ex = to_world(Vec3::right()) - o, ey = to_world(Vec3::up()) - o,
               ez = to_world(Vec3::forward()) - o;
    // The triple product of the transformed axes is negative when the transform mirrors. A scale
    // of -1 on x turns it from 1 to -1 and the winding is swapped; -1 on two axes gives 1 again
    // and the winding stays.
    if (Vec3::dot(Vec3::cross(ex, ey), ez) < 0)
        for (size_t t = 0; t + 2 < s.tris.size(); t += 3) std::swap(s.tris[t + 1], s.tris[t + 2]);
}

// Builds the world-space triangles of a collider from a unit primitive and returns false when it
// has none to offer. s is filled in only on success, so the caller must drop it otherwise.
bool collider_source(const Collider& c, Source& s) {
    const ColliderShape d = c.collider_shape();
    const GameObject& o = c.object();
    std::vector<Vec3> v;
    std::vector<int> idx;
    switch (d.kind) {
        case ColliderShape::Kind::Box:
            primitive_mesh("box", v, idx);
            // Size and centre are applied in the object's local space first, so its rotation and
            // scale act on the finished box.
            place(s, v, idx, [&](Vec3 p) { return o.transform_point(d.center + Vec3::scale(p, d.size)); });
            s.solid = true;
            return true;
        case ColliderShape::Kind::Sphere: {
            primitive_mesh("sphere", v, idx);
            const Vec3 k = o.lossy_scale();
            // A sphere stays round under uneven scale and takes the largest axis: radius 0.5 at
            // scale (2, 1, 1) becomes 1. The unit mesh has a radius of 0.5, hence the factor 2 * r
            // below.
            const float r = d.radius * std::max({std::fabs(k.x), std::fabs(k.y), std::fabs(k.z)});
            const Vec3 c0 = o.transform_point(d.center);
            place(s, v, idx, [&](Vec3 p) { return c0 + p * (2 * r); });
            s.solid = true;
            return true;
        }
        case ColliderShape::Kind::Capsule: {
            // The unit capsule stretched to size: round ends become ellipsoidal, close enough here.
            primitive_mesh("capsule", v, idx);
            // The unit capsule stands along y; direction 0 lays it along x and 2 along z.
            const Quat axis = d.direction == 0   ? Quat::euler(0, 0, 90)
                              : d.direction == 2 ? Quat::euler(90, 0, 0)
                                                 : Quat::identity();
            // The unit capsule is 1 wide and 2 high, so radius 0.25 and height 3 stretch it by
            // (0.5, 1.5, 0.5).
            const Vec3 stretch{2 * d.radius, d.height / 2, 2 * d.radius};
            place(s, v, idx,
                  [&](Vec3 p) { return o.transform_point(d.center + axis * Vec3::scale(p, stretch)); });
            s.solid = true;
            return true;
        }
        case ColliderShape::Kind::Mesh:
            if (!primitive_mesh(d.mesh, v, idx)) return false;
            place(s, v, idx, [&](Vec3 p) { return o.transform_point(p); });
            s.solid = closed_shape(d.mesh);
            return true;
        // A controller gives no geometry, so the character it moves does not leave a hole in the
        // mesh.
        case ColliderShape::Kind::Controller:
            break;
    }
    return false;
}

// Only the object's transform places a renderer's shape; there is no centre or size of its own as
// with a collider.
bool renderer_source(const Renderer& r, Source& s) {
    const std::string name = render_shape_name(r.shape);
    std::vector<Vec3> v;
    std::vector<int> idx;
    if (!primitive_mesh(name, v, idx)) return false;
    const GameObject& o = r.object();
    place(s, v, idx, [&](Vec3 p) { return o.transform_point(p); });
    s.solid = closed_shape(name);
    return true;
}

// The convex hull of points in the xz plane (monotone chain), counter-clockwise seen from above.
std::vector<Vec3> hull_xz(std::vector<Vec3> p) {
    // The chain needs the points ordered by x, then z, so that equal points end up side by side
    // and the turn test can drop them.
    std::sort(p.begin(), p.end(), [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vec3> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The second pass walks back along the other side. t keeps it from removing points of the
    // first chain, which is already final. The start value needs p to hold at least one point.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The second pass ends on the starting point again, so the last entry is a duplicate. The
    // eight corners of an upright box come out as four.
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

// Turns the box into what Recast can mark: an upright prism with a convex footprint and a height
// range. A tilted box therefore covers more than its own volume, namely its whole outline from
// above between its lowest and highest corner.
Volume volume_of(const NavMeshModifierVolume& m, int area) {
    std::vector<Vec3> corners;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the sign on each axis: i = 5 gives (0.5, -0.5, 0.5).
        Vec3 local{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
        corners.push_back(m.object().transform_point(m.center + Vec3::scale(local, m.size)));
    }
    Volume v;
    v.area = area;
    v.ymin = v.ymax = corners[0].y;
    for (Vec3 c : corners) v.ymin = std::min(v.ymin, c.y), v.ymax = std::max(v.ymax, c.y);
    for (Vec3 c : hull_xz(corners)) v.footprint.insert(v.footprint.end(), {c.x, c.y, c.z});
    return v;
}

bool overlaps_xz(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// One NaN or infinite vertex would spread into the bake's bounds and from there into the grid
// size.
bool finite_source(const Source& s) {
    for (float f : s.verts)
        if (!std::isfinite(f)) return false;
    return true;
}

// Whether a collider lies clearly outside the settings box, seen from above: its triangles need not
// be made (in a city most colliders lie outside the area the agents walk). The margin leaves the
// exact test, on the triangles, to decide every case near the edge.
bool clearly_outside(const Collider& c, const BakeSettings& b) {
    // Without a box nothing lies outside.
    if (is_zero(b.size)) return false;
    const Bounds box = c.bounds();
    if (!finite(box.min) || !finite(box.max)) return false;  // warned about with its triangles
    // The margin grows with the coordinates because float rounding does. A box centred at x =
    // 1000, z = 0 and 200 by 200 in size gets 0.5 + 1.4 = 1.9.
    const float margin = 0.5f + 1e-3f * (std::fabs(b.center.x) + std::fabs(b.center.z) + b.size.x + b.size.z);
    const Bounds area = Bounds::from_center_size(b.center, b.size);
    return box.max.x < area.min.x - margin || box.min.x > area.max.x + margin ||
           box.max.z < area.min.z - margin || box.min.z > area.max.z + margin;
}

// Collects sources and volumes in the order the engine lists its components. That order goes into
// the hash, and for overlapping volumes it decides which area wins.
void gather_geometry(Engine& engine, BakeInput& in) {
    const uint32_t layers = in.settings.layers;
    for (Component* c : engine.components()) {
        if (!c || !c->is_active_and_enabled()) continue;
        const GameObject& o = c->object();
        if (!(layers & (1u << o.layer()))) continue;
        auto* marker = o.get_component<NavMeshSource>();
        // A disabled marker counts as absent: its ignore flag and area do not apply, and the
        // object's renderer is not used.
        if (marker && !marker->enabled()) marker = nullptr;
        // Skips the component whatever its type, so an ignore marker also silences a modifier
        // volume on the same object.
        if (marker && marker->ignore) continue;
        Source s;
        bool ok = false;
        // Colliders count by default unless they are triggers, belong to a body or lie clearly
        // outside the box; renderers count only with a marker. The cheap tests come first, so
        // triangles are made only for colliders that pass them. A volume goes to its own list and
        // leaves ok false.
        if (auto* col = dynamic_cast<Collider*>(c))
            ok = !col->isTrigger && !clearly_outside(*col, in.settings) && !col->attached_body() &&
                 collider_source(*col, s);
        else if (auto* r = dynamic_cast<Renderer*>(c))
            ok = marker && renderer_source(*r, s);
        else if (auto* v = dynamic_cast<NavMeshModifierVolume*>(c))
            in.volumes.push_back(volume_of(*v, area_of(engine, in.areas, v->area, *v)));
        if (!ok) continue;
        if (!finite_source(s)) {
            engine.log().warning("\"" + o.name() + "\" " + c->type_name() +
                                 ": non-finite placement; left out of the nav-mesh");
            continue;
        }
        // The marker's area applies to colliders as well as renderers; without one the source
        // keeps its default area.
        if (marker) s.area = area_of(engine, in.areas, marker->area, *marker);
        in.sources.push_back(std::move(s));
    }
}

// Covers what bake_mesh reads, so equal hashes mean the cached tiles can be reused. Box, layers
// and markers count only through the bounds and sources they lead to. Area names and costs are
// left out because the tiles do not contain them: changing a cost needs no new bake. A new setting
// that affects the tiles must be added here.
void hash_input(BakeInput& in) {
    Hasher h;
    h.value(kBakeVersion);
    const BakeSettings& b = in.settings;
    for (float f : {b.agent_radius, b.agent_height, b.max_climb, b.max_slope, b.cell_size, b.cell_height})
        h.value(f);
    h.value(b.tile_size);
    for (float f : {in.bounds.min.x, in.bounds.min.y, in.bounds.min.z, in.bounds.max.x, in.bounds.max.y,
                    in.bounds.max.z})
        h.value(f);
    for (const Source& s : in.sources) {
        h.value(s.area);
        h.value(s.solid);
        h.value(s.verts.size());
        h.bytes(s.verts.data(), s.verts.size() * sizeof(float));
        h.bytes(s.tris.data(), s.tris.size() * sizeof(int));
    }
    for (const Volume& v : in.volumes) {
        h.value(v.area);
        h.value(v.ymin);
        h.value(v.ymax);
        h.bytes(v.footprint.data(), v.footprint.size() * sizeof(float));
    }
    in.hash = h.h;
}

}  // namespace

// Sets up the built-in areas; read_settings adds the named ones after them.
AreaTable::AreaTable() {
    costs.fill(1);
    names[kNavAreaWalkable] = "Walkable";
    names[kNavAreaNotWalkable] = "Not Walkable";
    names[kNavAreaJump] = "Jump";
    costs[kNavAreaJump] = 2;
}

// Returns -1 for an unknown name. An empty one is refused first because unused slots hold empty
// names and would match. When a name occurs twice, the lowest index wins.
int AreaTable::find(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kNavMaxAreas; ++i)
        if (names[i] == name) return i;
    return -1;
}

// The order matters: the geometry step needs the layers, box and area names from the settings, and
// the hash needs the final bounds. Returns false, with a message logged, when there is nothing to
// bake or the grid would be too large.
bool gather_input(Engine& engine, BakeInput& in) {
    read_settings(engine, in);
    gather_geometry(engine, in);
    const BakeSettings& b = in.settings;
    if (!is_zero(b.size)) {
        in.bounds = Bounds::from_center_size(b.center, b.size);
        // The box limits the plane the bake covers; heights come from what lies inside it.
        std::erase_if(in.sources, [&](const Source& s) { return !overlaps_xz(s.bounds, in.bounds); });
    }
    if (in.sources.empty()) {
        engine.log().warning("nav-mesh: nothing to bake (no static colliders or nav-mesh sources" +
                             std::string(is_zero(b.size) ? ")" : " inside the NavMeshSettings box)"));
        return false;
    }
    Bounds all = in.sources.front().bounds;
    for (const Source& s : in.sources) all.encapsulate(s.bounds.min), all.encapsulate(s.bounds.max);
    if (is_zero(b.size)) {
        in.bounds = all;
    } else {
        // With a box set, only the height follows the sources. One that merely reaches into the
        // box still counts with its full height.
        in.bounds.min.y = all.min.y;
        in.bounds.max.y = all.max.y;
    }
    const Vec3 extent = in.bounds.size();
    // 1000 by 1000 units at 0.3 per cell make 3334 cells a side, about 11.1 million, and pass.
    // 1300 by 1300 make 4334 a side, about 18.8 million, and are refused.
    const double cells = std::ceil(extent.x / b.cell_size) * std::ceil(extent.z / b.cell_size);
    if (cells > kMaxCells) {
        engine.log().error("nav-mesh bake refused: " + num(extent.x) + " x " + num(extent.z) +
                           " m at cell size " + num(b.cell_size) + " m makes " +
                           std::to_string(static_cast<long long>(cells)) + " cells (at most " +
                           std::to_string(static_cast<long long>(kMaxCells)) +
                           "); give NavMeshSettings a size around the walkable area or a larger cellSize");
        return false;
    }
    hash_input(in);
    return true;
}

}  // namespace engine::nav_detail
