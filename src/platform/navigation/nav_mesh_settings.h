// NavMeshSettings: the scene's nav-mesh bake settings, on any one object of the scene (a second one
// is warned about and ignored). Without one a scene bakes with these defaults, which fit a
// person-sized agent. Out-of-range values are warned about (naming the object and field) and
// clamped into range; non-finite ones fall back to the default.
//
// The bake covers the box `center` ± `size` / 2 (world space); a zero size covers everything the bake
// reads. Large worlds must set it: the number of cells is limited (see navigation.h).
#pragma once
#include <string>
#include <vector>

#include "core/component.h"
#include "core/field_types.h"
#include "core/math.h"
#include "core/registry.h"

namespace engine {

class NavMeshSettings : public Component {
public:
    float agentRadius = 0.5f;  // metres, 0.05-50: how far paths keep from walls and edges
    float agentHeight = 2.0f;  // metres, 0.1-100: the clearance a walkable place needs above it
    float maxClimb = 0.4f;     // metres, 0-20: the highest step an agent walks up
    float maxSlope = 45.0f;    // degrees, 0-89: the steepest walkable slope
    float cellSize = 0.3f;     // metres, 0.05-4: horizontal voxel size (radius / 2 to radius / 3 is precise)
    float cellHeight = 0.2f;   // metres, 0.02-2: vertical voxel size (at most maxClimb / 2)
    int tileSize = 128;        // cells per tile edge, 16-1024; tiles bake in parallel
    Vec3 center;               // world-space centre of the bake box
    Vec3 size;                 // metres; zero: around every source
    LayerMask layers = LayerMask::everything();  // objects on these layers take part
    // Areas from 3 on: names and their costs per metre (a missing cost is 1).
    std::vector<std::string> areaNames;
    std::vector<float> areaCosts;

    static void describe(Describe<NavMeshSettings>& d);

protected:
    void on_start() override;
};

// NavMeshModifierVolume: everything of the mesh inside this box (the object's transform applies;
// it may turn about y) gets `area`, a name ("Not Walkable" cuts the mesh there).
class NavMeshModifierVolume : public Component {
public:
    Vec3 center;
    Vec3 size = Vec3::one();  // metres, in the object's own axes
    std::string area = "Not Walkable";

    static void describe(Describe<NavMeshModifierVolume>& d);
};

// NavMeshSource: the Renderer of this object becomes bake geometry (colliders are baked anyway), and
// all of this object's geometry (collider or renderer) gets `area`.
class NavMeshSource : public Component {
public:
    std::string area = "Walkable";
    bool ignore = false;  // true: nothing of this object is baked

    static void describe(Describe<NavMeshSource>& d);
};

}  // namespace engine
