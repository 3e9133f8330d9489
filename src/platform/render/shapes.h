// The unit meshes of the Renderer's shapes, in the sizes Renderer::shape_bounds states (box and sphere
// 1 m across, capsule and cylinder 2 m tall and 1 m wide, plane 10 m square facing up, quad 1 m square
// facing -z). Triangles wind counter-clockwise seen from outside, in the left-handed world.
#pragma once
#include <cstdint>
#include <vector>

#include "camera/renderer.h"
#include "core/math.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

MeshData make_shape_mesh(RenderShape shape);

}  // namespace engine
