// Movement along a nav-mesh path: drives the agent from corner to corner of its NavMeshGet's path,
// taking over the freshest path every period and starting again at its first corner after the start.
#pragma once
#include "formation/GotoObject.h"
#include "navigation/navigation.h"

namespace game {

class NavMeshGoto : public GotoObject {
public:
    const engine::NavMeshPath* m_PathToTravel = nullptr;  // the NavMeshGet's own path object
    engine::Vec3 m_v3PointToMoveTo;                       // the corner steered to; (0, 0, 0): none
    int m_PathCorner = 0;                                 // index of the next corner to take
    float m_CancelPointRange = 0.2f;                      // a corner nearer than this is reached
    float m_ReGetPathTmer = 1;                            // period of taking over the path, seconds

    static void describe(engine::Describe<NavMeshGoto>& d) {
        d.base<GotoObject>();
        d.field("m_v3PointToMoveTo", &NavMeshGoto::m_v3PointToMoveTo)
            .field("m_PathCorner", &NavMeshGoto::m_PathCorner)
            .field("m_CancelPointRange", &NavMeshGoto::m_CancelPointRange)
            .field("m_ReGetPathTmer", &NavMeshGoto::m_ReGetPathTmer);
    }

private:
    void on_start() override;
    engine::Routine NavMove();
    engine::Routine GetPath();
    void nav_step();
};

}  // namespace game
