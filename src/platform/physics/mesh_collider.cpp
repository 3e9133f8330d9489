/*
 * Describes a mesh collider to the physics world by the name of its primitive, taken from its own
 * field or from a sibling component found by type name.
 */
#include "physics/mesh_collider.h"

#include "core/engine.h"

namespace engine {

ColliderShape MeshCollider::collider_shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.mesh = shape;
    if (!s.mesh.empty()) return s;
    // The renderer lives in another library: read its `shape` field through the registry.
    for (auto& c : object().components()) {
        const TypeDesc* type = c->type();
        if (!type || type->name != "Renderer") continue;
        if (const FieldDesc* f = type->field("shape")) {
            // The field may hold the name itself or an enum's number; a number without a name
            // leaves the mesh name empty.
            const Value v = f->get(*c);
            if (v.kind == Value::Kind::String)
                s.mesh = v.s;
            else if (v.kind == Value::Kind::Int)
                if (const std::string* name = f->type->enum_name(static_cast<int>(v.i))) s.mesh = *name;
        }
        // Only the first Renderer counts, even when it gives no name.
        break;
    }
    return s;
}

void MeshCollider::describe(Describe<MeshCollider>& d) {
    d.field("shape", &MeshCollider::shape).field("isTrigger", &Collider::isTrigger);
}

}  // namespace engine
