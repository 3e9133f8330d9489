/*
 * Builds the vertex and index lists of each render shape on the CPU from fixed sizes and segment
 * counts, without touching GL. make_shape_mesh picks a builder and returns its mesh by value. Flat
 * shapes go through add_quad, sphere and capsule share round, and the cylinder has its own
 * builder. Helpers append to the mesh they are given, so indices are offset by the vertices
 * already in it.
 */
#include "render/shapes.h"

#include <cmath>

namespace engine {

namespace {

constexpr int kSegments = 24;  // around a round shape
// Must stay even: round splits the capsule at ring kRings / 2, which is the equator only then.
constexpr int kRings = 12;     // from pole to pole of a sphere

// u and v are half extents, so u = (5, 0, 0) gives a quad 10 wide. Both triangles follow the
// corner order, so swapping u and v turns the face over; the normal is stored as given and does
// not affect the winding.
void add_quad(MeshData& mesh, Vec3 center, Vec3 u, Vec3 v, Vec3 normal) {
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (Vec3 p : {center - u - v, center + u - v, center + u + v, center - u + v})
        mesh.vertices.push_back({p, normal});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
}

// Normals face away from the centre; the winding follows from u x v = -normal in a left-handed world.
void add_face(MeshData& mesh, Vec3 normal, float half) {
    // u must not be parallel to the normal, or the cross product would be zero and the face would
    // collapse to a line.
    Vec3 u = std::fabs(normal.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 v = Vec3::cross(normal, u);
    add_quad(mesh, normal * half, u * half, v * half, normal);
}

// Each face gets its own four corners, 24 vertices and 36 indices in all, because a corner shared
// by three faces could hold only one normal.
MeshData box() {
    MeshData mesh;
    for (Vec3 n :
         {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)})
        add_face(mesh, n, 0.5f);
    return mesh;
}

// A sphere of radius r whose upper half is lifted by `stretch` and lower half lowered by it: a sphere
// with stretch 0, a capsule otherwise.
MeshData round(float r, float stretch) {
    MeshData mesh;
    for (int ring = 0; ring <= kRings; ++ring) {
        float phi = kPi * static_cast<float>(ring) / kRings;  // 0 at the top
        float y = std::cos(phi), s = std::sin(phi);
        float lift = ring <= kRings / 2 ? stretch : -stretch;
        // One vertex more than there are segments: the last repeats the first position, so the
        // index loop never has to wrap round.
        for (int seg = 0; seg <= kSegments; ++seg) {
            float theta = 2 * kPi * static_cast<float>(seg) / kSegments;
            Vec3 n(s * std::cos(theta), y, s * std::sin(theta));
            // The lift moves only the position; the normal stays that of the plain sphere, so the
            // capsule's ends are shaded as hemispheres.
            mesh.vertices.push_back({n * r + Vec3(0, lift, 0), n});
        }
        // The capsule's straight middle: the equator ring again, on the other side of the lift.
        if (stretch > 0 && ring == kRings / 2) {
            for (int seg = 0; seg <= kSegments; ++seg) {
                float theta = 2 * kPi * static_cast<float>(seg) / kSegments;
                Vec3 n(std::cos(theta), 0, std::sin(theta));
                mesh.vertices.push_back({n * r + Vec3(0, -stretch, 0), n});
            }
        }
    }
    // Counted from the vertices because a capsule has one ring more: 325 / 25 - 1 = 12 bands for a
    // sphere, 350 / 25 - 1 = 13 for a capsule.
    const int rows = static_cast<int>(mesh.vertices.size()) / (kSegments + 1) - 1;
    for (int row = 0; row < rows; ++row)
        for (int seg = 0; seg < kSegments; ++seg) {
            uint32_t a = static_cast<uint32_t>(row * (kSegments + 1) + seg), b = a + kSegments + 1;
            for (uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) mesh.indices.push_back(i);
        }
    return mesh;
}

MeshData cylinder() {
    MeshData mesh;
    for (int seg = 0; seg <= kSegments; ++seg) {
        float theta = 2 * kPi * static_cast<float>(seg) / kSegments;
        Vec3 n(std::cos(theta), 0, std::sin(theta));
        mesh.vertices.push_back({n * 0.5f + Vec3(0, 1, 0), n});
        mesh.vertices.push_back({n * 0.5f + Vec3(0, -1, 0), n});
    }
    for (int seg = 0; seg < kSegments; ++seg) {
        // Side vertices alternate top and bottom, so even indices are the top rim: segment 1 uses
        // 2 and 4 above, 3 and 5 below.
        uint32_t a = static_cast<uint32_t>(seg * 2);
        for (uint32_t i : {a, a + 2, a + 1, a + 2, a + 3, a + 1}) mesh.indices.push_back(i);
    }
    // The caps repeat the rim with vertical normals, which keeps the edge sharp. The bottom fan
    // runs the other way round so that it faces down.
    for (float y : {1.0f, -1.0f}) {
        const uint32_t center = static_cast<uint32_t>(mesh.vertices.size());
        Vec3 n(0, y, 0);
        mesh.vertices.push_back({Vec3(0, y, 0), n});
        for (int seg = 0; seg <= kSegments; ++seg) {
            float theta = 2 * kPi * static_cast<float>(seg) / kSegments;
            mesh.vertices.push_back({Vec3(std::cos(theta) * 0.5f, y, std::sin(theta) * 0.5f), n});
        }
        for (uint32_t seg = 0; seg < kSegments; ++seg) {
            uint32_t a = center + 1 + seg;
            if (y > 0)
                for (uint32_t i : {center, a + 1, a}) mesh.indices.push_back(i);
            else
                for (uint32_t i : {center, a, a + 1}) mesh.indices.push_back(i);
        }
    }
    return mesh;
}

}  // namespace

MeshData make_shape_mesh(RenderShape shape) {
    switch (shape) {
        case RenderShape::box:
            return box();
        case RenderShape::sphere:
            return round(0.5f, 0);
        case RenderShape::capsule:
            return round(0.5f, 0.5f);
        case RenderShape::cylinder:
            return cylinder();
        case RenderShape::plane: {
            MeshData mesh;
            add_quad(mesh, Vec3(), Vec3(5, 0, 0), Vec3(0, 0, -5), Vec3(0, 1, 0));
            return mesh;
        }
        case RenderShape::quad: {
            MeshData mesh;
            add_quad(mesh, Vec3(), Vec3(0.5f, 0, 0), Vec3(0, -0.5f, 0), Vec3(0, 0, -1));
            return mesh;
        }
        case RenderShape::none:
            break;
    }
    // Reached for RenderShape::none: an empty mesh, with no vertices and no indices.
    return {};
}

}  // namespace engine
