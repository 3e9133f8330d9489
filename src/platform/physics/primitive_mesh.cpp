// Kept apart from shapes.cpp: with both declarations visible, argument-dependent lookup would make
// the physics code's own unqualified calls ambiguous.
#include "physics/primitive_mesh.h"

#include "physics/world_impl.h"

namespace engine {

bool primitive_mesh(const std::string& name, std::vector<Vec3>& vertices, std::vector<int>& indices) {
    return physics_detail::primitive_mesh(name, vertices, indices);
}

}  // namespace engine
