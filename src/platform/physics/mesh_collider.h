// A collider made of triangles: the unit primitive named by `shape`, or, when `shape` is empty, the
// shape of the Renderer on the same object (read through the registry, so physics needs no renderer).
// Primitives match the renderer's: "box", "sphere" and "quad" 1 m across, "capsule" and "cylinder"
// 2 m tall and 1 m wide, "plane" 10 m square; "plane" faces +y and "quad" faces -z.
//
// Triangles are never simulated: a mesh collider takes no part in a body's mass or motion and stays
// a static shape that follows its object's transform. Ray casts hit only the front of each triangle
// (the side the shape's outside faces), so a ray starting inside a closed mesh leaves it unhit.
#pragma once
#include <string>

#include "physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    std::string shape;  // a primitive name; empty: the Renderer's shape

    ColliderShape collider_shape() const override;
    static void describe(Describe<MeshCollider>& d);
};

}  // namespace engine
