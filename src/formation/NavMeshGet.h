// The target search with a nav-mesh path: besides searching as GetObject does, it keeps a path from
// the agent to its target up to date (twice per search period), for NavMeshGoto to walk.
#pragma once
#include "formation/GetObject.h"
#include "navigation/navigation.h"

namespace game {

class NavMeshGet : public GetObject {
public:
    const engine::NavMeshPath& PathToUse() const { return m_CalculatedPath; }
    engine::NavMeshPathStatus PathStatus() const { return m_CalculatedPath.status; }

    static void describe(engine::Describe<NavMeshGet>& d) { d.base<GetObject>(); }

private:
    void on_start() override;
    engine::Routine NavGetPath();

    // Refilled in place by every query, so a steady path costs no allocation.
    engine::NavMeshPath m_CalculatedPath;
};

}  // namespace game
