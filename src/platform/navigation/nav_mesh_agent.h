// NavMeshAgent: walks its object along nav-mesh paths. Give it a destination (set_destination) or a
// `target` object to follow; each frame it moves at `speed` towards the next corner of its path (the
// object's position follows the corners, height included) and turns to face where it goes. It stops
// once it is within `stoppingDistance` of the path's end (for a partial path: the reachable point
// nearest to the destination). While following a target it asks for a new path whenever the target
// has moved more than `repathDistance` from the point the current path was made for.
//
// Moves are scaled time (nothing moves at time scale 0). An unreachable or off-mesh destination
// leaves the agent standing, `path_status()` says why.
#pragma once
#include "core/component.h"
#include "core/math.h"
#include "core/ref.h"
#include "core/registry.h"
#include "navigation/navigation.h"

namespace engine {

class NavMeshAgent : public Component {
public:
    Ref<GameObject> target;         // followed when set
    float speed = 3.5f;             // metres per second, >= 0
    float stoppingDistance = 0.2f;  // metres, >= 0
    float repathDistance = 0.5f;    // metres, >= 0: how far the target may move before a new path
    int areaMask = -1;              // areas the agent may cross (bit per area; -1: all)
    float baseOffset = 0;           // metres: how high the object's origin sits above the mesh
    bool updateRotation = true;     // turn about y to face the way it goes

    static void describe(Describe<NavMeshAgent>& d);

    // Computes a path to `point` and starts along it; false when none leads anywhere (invalid).
    bool set_destination(Vec3 point);
    // Stops and forgets the path (a target stays set; clear it to stop following).
    void reset_path();
    void set_stopped(bool stopped) { stopped_ = stopped; }
    bool is_stopped() const { return stopped_; }

    bool has_path() const { return !path_.corners.empty(); }
    const NavMeshPath& path() const { return path_; }
    NavMeshPathStatus path_status() const { return path_.status; }
    Vec3 destination() const { return destination_; }
    // Within stoppingDistance of the path's end.
    bool arrived() const { return arrived_; }
    // Left along the path from where the agent stands, metres.
    float remaining_distance() const;
    // The corner the agent walks to now (index into path().corners).
    int next_corner() const { return next_; }

protected:
    void on_frame() override;

private:
    Vec3 feet() const;
    void follow_target();
    void step(float dt);

    NavMeshPath path_;
    Vec3 destination_;
    int next_ = 0;
    bool arrived_ = false;
    bool stopped_ = false;
    bool has_destination_ = false;
};

}  // namespace engine
