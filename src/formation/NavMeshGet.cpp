/*
 * Runs the inherited target search and a path query side by side, the second refilling
 * m_CalculatedPath from the agent to m_ObjectFound.
 */
#include "formation/NavMeshGet.h"

#include "formation/AgentMain.h"

namespace game {

namespace {
// Only the first area type ("Walkable").
constexpr uint32_t kPathAreaMask = 1;
}  // namespace

void NavMeshGet::on_start() {
    start_up_agent(object());
    m_CalculatedPath.clear();
    start_routine(CheckObjFound());
    start_routine(NavGetPath());
}

engine::Routine NavMeshGet::NavGetPath() {
    auto& nav = engine().service<engine::Navigation>();
    for (;;) {
        // Without a target no query runs, and the last path stays as it was.
        if (m_ObjectFound)
            nav.calculate_path(object().position(), m_ObjectFound->position(), kPathAreaMask,
                               m_CalculatedPath);
        co_await engine::wait_seconds(m_fCheckObjFoundTimer * 0.5f);
    }
}

}  // namespace game
