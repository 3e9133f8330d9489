/*
 * Walks the agent along the corners of the path held by NavMeshGet. GetPath periodically fetches
 * the path and restarts the corner count, while nav_step, once per frame, either heads for the
 * current point or picks the next corner.
 */
#include "formation/NavMeshGoto.h"

#include "formation/AgentMain.h"
#include "formation/NavMeshGet.h"

namespace game {

void NavMeshGoto::on_start() {
    start_up_agent(object());
    start_routine(NavMove());
    start_routine(GetPath());
}

engine::Routine NavMeshGoto::GetPath() {
    for (;;) {
        const auto* get = get_component<NavMeshGet>();
        // Points into the NavMeshGet component rather than copying, so paths recalculated in place
        // are seen at once.
        m_PathToTravel = get ? &get->PathToUse() : nullptr;
        m_PathCorner = 1;  // corner 0 is where the path started
        co_await engine::wait_seconds(m_ReGetPathTmer);
    }
}

void NavMeshGoto::nav_step() {
    if (!m_goObjFound) {
        // Only a lost target is replaced here; a new one while the old exists is not taken over.
        const auto* get = search();
        m_goObjFound = get ? get->ObjFound() : nullptr;
        m_PathCorner = 0;
        return;
    }
    if (!bCanMove() || !m_bAutomaticMovement) return;
    engine::GameObject& moved = body();
    // The zero vector stands for having no point to walk to.
    const engine::Vec3 none = engine::Vec3::zero();
    if (engine::Vec3::distance(moved.position(), m_v3PointToMoveTo) < m_CancelPointRange)
        m_v3PointToMoveTo = none;
    if (!(m_v3PointToMoveTo == none)) {
        vRotateToPoint(m_v3PointToMoveTo);
        const float d = engine::Vec3::distance(moved.position(), m_v3PointToMoveTo);
        vMove(d > m_fSlowDistance ? 1.5f * m_fMoveSpeed : m_fMoveSpeed, engine::Vec3::forward());
        return;
    }
    if (m_PathToTravel && m_PathCorner >= 0 &&
        static_cast<int>(m_PathToTravel->corners.size()) > m_PathCorner) {
        engine::Vec3 corner = m_PathToTravel->corners[static_cast<size_t>(m_PathCorner)];
        // Corners are brought to the body's height, so height differences neither tilt it nor
        // count in the arrival distance.
        corner.y = moved.position().y;
        m_v3PointToMoveTo = corner;
        ++m_PathCorner;  // the move starts on the next frame
    }
}

engine::Routine NavMeshGoto::NavMove() {
    for (;;) {
        nav_step();
        co_await engine::end_of_frame();
    }
}

}  // namespace game
