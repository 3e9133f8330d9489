/*
 * Builds Bullet shapes from collider descriptions and generates the triangles of the named
 * primitives. The add_ functions append vertices and triangles without care for winding; orient
 * then turns the triangles outwards and drops those without area. World::mesh puts the result into
 * a Bullet triangle tree kept by name, and make_shape wraps that shared tree in one collider's
 * scale, so an entry must outlive the shapes made from it. Boxes, spheres and capsules skip the
 * triangles and are built directly, with their volume.
 */
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cstdio>

#include "physics/world_impl.h"

namespace engine::physics_detail {

std::string text(Vec3 v) {
    // %g prints a float in at most 12 characters, such as -1.17549e-38, so three of them and the
    // punctuation fit easily.
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
    return buf;
}

std::string num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", f);
    return buf;
}

std::string who(const Component& c) {
    return "\"" + c.object().name() + "\" " + c.type_name();
}

namespace {

Vec3 abs3(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float at_least_min(float v) {
    return std::max(v, kMinExtent);
}

// A latitude-longitude surface: a sphere, or a capsule when `half_cylinder` > 0 (the equator row
// is doubled, one copy moved down and one up).
void add_round(std::vector<Vec3>& v, std::vector<int>& idx, float r, float half_cylinder) {
    const int quarter = 4, segments = 16;
    std::vector<std::pair<float, float>> rows;  // (y, ring radius)
    // Rows of the lower half, from the south pole at -90 degrees up to the equator in steps of
    // 22.5 degrees.
    for (int i = 0; i <= quarter; ++i) {
        float a = (-90.0f + 90.0f * static_cast<float>(i) / quarter) * kDeg2Rad;
        rows.emplace_back(r * std::sin(a) - half_cylinder, r * std::cos(a));
    }
    // A sphere starts at 1 because its equator row is already there, giving 9 rows. A capsule
    // starts at 0 and gets 10, and the band between its two equator rows becomes the straight
    // wall.
    for (int i = half_cylinder > 0 ? 0 : 1; i <= quarter; ++i) {
        float a = (90.0f * static_cast<float>(i) / quarter) * kDeg2Rad;
        rows.emplace_back(r * std::sin(a) + half_cylinder, r * std::cos(a));
    }
    const int base = static_cast<int>(v.size());
    for (auto [y, ring] : rows)
        for (int s = 0; s < segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / segments;
            v.push_back({ring * std::cos(a), y, ring * std::sin(a)});
        }
    for (size_t row = 0; row + 1 < rows.size(); ++row)
        for (int s = 0; s < segments; ++s) {
            // The modulo joins the last segment back to the first. At a pole the 16 vertices of a
            // row coincide, so half of the triangles there have no area until orient removes them.
            int a = base + static_cast<int>(row) * segments + s,
                b = base + static_cast<int>(row) * segments + (s + 1) % segments;
            int c = a + segments, d = b + segments;
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
}

void add_cylinder(std::vector<Vec3>& v, std::vector<int>& idx, float r, float half) {
    const int segments = 16;
    const int base = static_cast<int>(v.size());
    // The two cap centres come first, then a low and a high vertex for each segment, which is the
    // layout the indices below count on: segment 3 has its low vertex at base + 8 and its high one
    // at base + 9.
    v.push_back({0, -half, 0});
    v.push_back({0, half, 0});
    for (int s = 0; s < segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / segments;
        v.push_back({r * std::cos(a), -half, r * std::sin(a)});
        v.push_back({r * std::cos(a), half, r * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) {
        int lo = base + 2 + 2 * s, hi = lo + 1;
        int lo2 = base + 2 + 2 * ((s + 1) % segments), hi2 = lo2 + 1;
        // Two triangles for the wall, then one for the bottom cap and one for the top.
        idx.insert(idx.end(), {lo, lo2, hi2, lo, hi2, hi, base, lo2, lo, base + 1, hi, hi2});
    }
}

void add_box(std::vector<Vec3>& v, std::vector<int>& idx) {
    const int base = static_cast<int>(v.size());
    // Bits 0, 1 and 2 of the index choose the side in x, y and z: corner 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    // Each row goes round the edge of its face, so that a cut from its first to its third corner
    // gives two triangles that cover it. Whether a row runs clockwise does not matter, as orient
    // settles that.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& f : faces)
        idx.insert(idx.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
}

// Bullet's front face is the side (v1 - v0) x (v2 - v0) points to: turn every triangle to face
// `outward(centroid)`, and drop degenerate ones (the poles of the round shapes).
template <class F>
void orient(const std::vector<Vec3>& v, std::vector<int>& idx, F outward) {
    std::vector<int> kept;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        Vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
        Vec3 n = Vec3::cross(b - a, c - a);
        // The cross product is twice the triangle's area long, so this drops areas below about
        // 5e-7.
        if (n.sqr_length() < 1e-12f) continue;
        // Swapping two corners reverses the normal and leaves the triangle where it is.
        if (Vec3::dot(n, outward((a + b + c) / 3.0f)) < 0)
            kept.insert(kept.end(), {idx[t], idx[t + 2], idx[t + 1]});
        else
            kept.insert(kept.end(), {idx[t], idx[t + 1], idx[t + 2]});
    }
    idx = std::move(kept);
}

}  // namespace

Stamp stamp_of(const GameObject& o) {
    return {o.world_version(), o.tree_version()};
}

bool primitive_mesh(const std::string& name, std::vector<Vec3>& v, std::vector<int>& idx) {
    // Cleared before the name is looked up, so an unknown name leaves both lists empty.
    v.clear();
    idx.clear();
    // For a convex shape around the origin, the way from the centre to a triangle's centroid
    // points outwards.
    auto from_centre = [](Vec3 p) { return p; };
    if (name == "box") {
        add_box(v, idx);
        orient(v, idx, from_centre);
    } else if (name == "sphere") {
        add_round(v, idx, 0.5f, 0);
        orient(v, idx, from_centre);
    } else if (name == "capsule") {
        add_round(v, idx, 0.5f, 0.5f);
        // Outwards on a capsule is away from the nearest point of its core segment: (0.5, 0.3, 0)
        // gives (0.5, 0, 0) on the wall and (0, 0.9, 0) gives (0, 0.4, 0) on the cap.
        orient(v, idx, [](Vec3 p) { return Vec3(p.x, p.y - std::clamp(p.y, -0.5f, 0.5f), p.z); });
    } else if (name == "cylinder") {
        add_cylinder(v, idx, 0.5f, 1);
        // Cap triangles have their centroid at y = 1 or -1 and wall triangles at a third of that,
        // so the height tells which are which.
        orient(v, idx, [](Vec3 p) { return std::fabs(p.y) > 0.999f ? Vec3(0, p.y, 0) : Vec3(p.x, 0, p.z); });
    } else if (name == "plane") {
        v = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        idx = {0, 1, 2, 0, 2, 3};
        // As listed, both triangles face down, and orient turns them up.
        orient(v, idx, [](Vec3) { return Vec3::up(); });
    } else if (name == "quad") {
        v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        idx = {0, 1, 2, 0, 2, 3};
        orient(v, idx, [](Vec3) { return Vec3::back(); });
    } else {
        return false;
    }
    return true;
}

// These extents repeat by hand what primitive_mesh generates, so a primitive added or resized
// there must be changed here too.
bool primitive_bounds(const std::string& name, Bounds& out) {
    if (name == "box" || name == "sphere")
        out = {Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, 0.5f, 0.5f)};
    else if (name == "capsule" || name == "cylinder")
        out = {Vec3(-0.5f, -1, -0.5f), Vec3(0.5f, 1, 0.5f)};
    else if (name == "plane")
        out = {Vec3(-5, 0, -5), Vec3(5, 0, 5)};
    else if (name == "quad")
        out = {Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0)};
    else
        return false;
    return true;
}

std::unique_ptr<btCollisionShape> make_shape(World& w, const ColliderShape& d, Vec3 scale, float& volume) {
    // Mirroring does not change a box, sphere or capsule, so only the size of the scale matters to
    // them.
    const Vec3 s = abs3(scale);
    volume = 0;
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 half = Vec3::scale(d.size, s) * 0.5f;
            half = {at_least_min(half.x), at_least_min(half.y), at_least_min(half.z)};
            // The margin set below is a quarter of the smallest half extent, up to 0.04: a half
            // extent of 0.02 gives 0.005, and 0.16 or more gives 0.04.
            auto box = std::make_unique<btBoxShape>(to_bt(half));
            // Bullet keeps the margin inside the box: thin boxes need a thinner one.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            volume = 8 * half.x * half.y * half.z;
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 3, 2)
            // becomes 1.5.
            float r = at_least_min(d.radius * std::max({s.x, s.y, s.z}));
            volume = 4.0f / 3.0f * kPi * r * r * r;
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Kind::Capsule:
        case ColliderShape::Kind::Controller: {
            const int axis = d.kind == ColliderShape::Kind::Controller ? 1 : d.direction;
            // The two axes across the capsule, found by wrapping round: for axis 1 they are 2 and
            // 0.
            const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
            float r = at_least_min(d.radius * std::max(s[o1], s[o2]));
            float h = at_least_min(d.height * s[axis]);
            // Bullet wants the height without the round ends: height 2 with radius 0.5 leaves 1. A
            // height below twice the radius leaves 0, which makes a sphere.
            float cylinder = std::max(0.0f, h - 2 * r);
            volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ColliderShape::Kind::Mesh: {
            const MeshEntry* entry = w.mesh(d.mesh);
            // An unknown mesh name gives no shape, so callers must expect null. The volume stays 0
            // for meshes with a known name as well.
            if (!entry) return nullptr;
            // A scale of 0 on one axis would flatten the triangles; the minimum keeps some
            // thickness in the scale.
            Vec3 k{at_least_min(s.x), at_least_min(s.y), at_least_min(s.z)};
            return std::make_unique<btScaledBvhTriangleMeshShape>(entry->shape.get(), to_bt(k));
        }
    }
    return nullptr;
}

const MeshEntry* World::mesh(const std::string& name) {
    auto it = meshes.find(name);
    // Entries are held by unique_ptr, so a returned pointer stays valid when other meshes join the
    // map.
    if (it != meshes.end()) return it->second.get();
    std::vector<Vec3> v;
    std::vector<int> idx;
    if (!primitive_mesh(name, v, idx)) return nullptr;
    auto entry = std::make_unique<MeshEntry>();
    // The last argument makes Bullet merge equal vertices, so neighbouring triangles share their
    // corners.
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        entry->triangles.addTriangle(to_bt(v[idx[t]]), to_bt(v[idx[t + 1]]), to_bt(v[idx[t + 2]]), true);
    // The shape keeps a pointer to the triangles instead of copying them, which is why one entry
    // owns both and the triangles must not change afterwards.
    entry->shape = std::make_unique<btBvhTriangleMeshShape>(&entry->triangles, true);
    entry->local = {v[0], v[0]};
    for (Vec3 p : v) entry->local.encapsulate(p);
    return (meshes[name] = std::move(entry)).get();
}

}  // namespace engine::physics_detail
