/*
 * Adds the four navigation component types to the caller's registry, pairing each with the string
 * scene data knows it by.
 */
#include "navigation/register.h"

#include "core/registry.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_settings.h"

namespace engine {

void register_navigation(Registry& r) {
    r.add<NavMeshSettings>("NavMeshSettings");
    r.add<NavMeshModifierVolume>("NavMeshModifierVolume");
    r.add<NavMeshSource>("NavMeshSource");
    r.add<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
