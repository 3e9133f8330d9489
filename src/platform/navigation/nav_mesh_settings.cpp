/*
 * Registers the fields of the nav-mesh settings, modifier volume and source components under their
 * names, and starts the scene's bake. The components only hold data; the bake itself runs in
 * Navigation.
 */
#include "navigation/nav_mesh_settings.h"

#include "core/engine.h"
#include "navigation/navigation.h"

namespace engine {

void NavMeshSettings::describe(Describe<NavMeshSettings>& d) {
    d.field("agentRadius", &NavMeshSettings::agentRadius)
        .field("agentHeight", &NavMeshSettings::agentHeight)
        .field("maxClimb", &NavMeshSettings::maxClimb)
        .field("maxSlope", &NavMeshSettings::maxSlope)
        .field("cellSize", &NavMeshSettings::cellSize)
        .field("cellHeight", &NavMeshSettings::cellHeight)
        .field("tileSize", &NavMeshSettings::tileSize)
        .field("center", &NavMeshSettings::center)
        .field("size", &NavMeshSettings::size)
        .field("layers", &NavMeshSettings::layers)
        .field("areaNames", &NavMeshSettings::areaNames)
        .field("areaCosts", &NavMeshSettings::areaCosts);
}

// The scene's mesh is ready before its first frame, so no query pays for the bake mid-game.
void NavMeshSettings::on_start() {
    // If an earlier query has already baked the scene, this returns at once. The result can be
    // ignored: a failed bake is logged by Navigation and not tried again by later queries, which
    // then simply find no mesh.
    engine().service<Navigation>().ensure_baked();
}

void NavMeshModifierVolume::describe(Describe<NavMeshModifierVolume>& d) {
    d.field("center", &NavMeshModifierVolume::center)
        .field("size", &NavMeshModifierVolume::size)
        .field("area", &NavMeshModifierVolume::area);
}

void NavMeshSource::describe(Describe<NavMeshSource>& d) {
    d.field("area", &NavMeshSource::area).field("ignore", &NavMeshSource::ignore);
}

}  // namespace engine
