// What the window's debug views show, as world-space lines: colliders (solid ones orange, triggers
// green), contact points, the casts game code drew with debug_ray, the nav-mesh and agents' paths,
// HUD marker targets, the main camera's line of sight (to the first collider it looks at), and the
// views subsystems offer through DebugDraw::add_view (the formation kit's slots and cells). Pure
// geometry from the engine's state, so it is tested without a window; the renderer draws it on top.
#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace engine {

class Engine;

struct DebugViews {
    bool colliders = false, contacts = false, casts = true, navmesh = false, paths = false, markers = false,
         sight = false;
    // Views offered by subsystems, by name, switched on; `all_offered` shows every one.
    std::set<std::string> offered;
    bool all_offered = false;
    bool any() const {
        return colliders || contacts || navmesh || paths || markers || sight || all_offered ||
               !offered.empty();
    }
};

// "colliders,contacts,casts,navmesh,paths,markers,sight", the name of a view a subsystem offers
// ("formation"), or "all"; false when a name is empty or not a plain word.
bool parse_debug_views(std::string_view list, DebugViews& views, std::string* error);
const char* debug_view_names();

struct DebugLine {
    Vec3 a, b;
    Color color;
};

// Refills `out` with the lines of the views switched on (debug_ray casts are drawn by the renderer
// itself, with the frame). Allocates only while the lists grow.
void collect_debug_lines(Engine& engine, const DebugViews& views, std::vector<DebugLine>& out);

}  // namespace engine
