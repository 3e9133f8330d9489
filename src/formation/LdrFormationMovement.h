// Makes room in a leader's formation: a slot touched by an object with one of its reaction tags is
// parked in a free cell of the post-formation grid (a block of cells starting two rows behind the
// formation's rear row) and brought home after a fixed time. A cell still blocked when its slot is
// pushed again is marked obstructed and skipped until the periodic refresh.
#pragma once
#include <vector>

#include "core/engine.h"
#include "formation/formation_types.h"

namespace game {

class LdrFormationMovement : public engine::Component {
public:
    void SetSettings(int _yPos, int _xPos, int _yNeg, int _xNeg, float _originTime,
                     float _refreshPostFormTime);
    void EnterNewObjToMove(engine::GameObject& _obj, bool _obstructed);

    // The grid, outer index row, inner index column (for tests and tools).
    const std::vector<std::vector<PFEStatus>>& PostFormSpaces() const { return m_ePostFormSpaces; }
    int XTotWidth() const { return m_iXTotWidth; }
    int YTotDepth() const { return m_iYTotDepth; }
    int YMinDepth() const { return m_iYMinDepth; }
    int XMinWidth() const { return m_ixMinWidth; }
    float ObjBackToOriginTime() const { return m_fObjBackToOriginTime; }
    float ResetPostFormTime() const { return m_fResetPostFormTime; }

    static void describe(engine::Describe<LdrFormationMovement>& d) {
        d.field("m_fObjBackToOriginTime", &LdrFormationMovement::m_fObjBackToOriginTime)
            .field("m_fResetPostFormTime", &LdrFormationMovement::m_fResetPostFormTime)
            .field("m_iXTotWidth", &LdrFormationMovement::m_iXTotWidth)
            .field("m_iYTotDepth", &LdrFormationMovement::m_iYTotDepth)
            .field("m_iYMinDepth", &LdrFormationMovement::m_iYMinDepth)
            .field("m_ixMinWidth", &LdrFormationMovement::m_ixMinWidth);
    }

private:
    void on_created() override;

    engine::Vec2 v2ReturnNewSpace();
    PFEStatus eGetSpaceValue(engine::Vec2 _Space) const;  // Form for a cell outside the grid
    void vSetSpaceValue(engine::Vec2 _Space, PFEStatus _state);
    PFEStatus* cell(engine::Vec2 space);
    engine::Vec3 cell_position(engine::Vec2 space) const;
    engine::Routine WaitToPutPositionBack(engine::Ref<engine::GameObject> _objToMove);
    engine::Routine RefreshObstructeds();

    std::vector<std::vector<PFEStatus>> m_ePostFormSpaces;
    float m_fObjBackToOriginTime = 3;
    float m_fResetPostFormTime = 3;
    int m_iXTotWidth = 3;
    int m_iYTotDepth = 3;
    int m_iYMinDepth = 4;
    int m_ixMinWidth = 3;
};

}  // namespace game
