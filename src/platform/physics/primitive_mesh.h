// The triangle meshes of the primitive shapes that mesh colliders and renderers share, for other
// engine libraries that need the same geometry (the nav-mesh bake). Unit sizes as in mesh_collider.h;
// every triangle faces outwards.
#pragma once
#include <string>
#include <vector>

#include "core/math.h"

namespace engine {

// False when the name is not a primitive.
bool primitive_mesh(const std::string& name, std::vector<Vec3>& vertices, std::vector<int>& indices);

}  // namespace engine
