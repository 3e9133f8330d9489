/*
 * Binds the physics component types to the names scene data uses for them; a changed string here
 * leaves data written with the old name without its type, while renaming a C++ class does not.
 */
#include "physics/register.h"

#include "core/registry.h"
#include "physics/body.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/joint.h"
#include "physics/mesh_collider.h"
#include "physics/physics_2d.h"

namespace engine {

void register_physics(Registry& r) {
    r.add<Body>("Body");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<CharacterController>("CharacterController");
    r.add<BoxCollider2D>("BoxCollider2D");
    r.add<Body2D>("Body2D");
    r.add<Joint>("Joint");
}

}  // namespace engine
