/*
 * Parks formation slots in a grid of spare cells and returns them after a delay. EnterNewObjToMove
 * claims a cell, moves the slot there and starts one WaitToPutPositionBack routine, which holds
 * the cell until it brings the slot home. RefreshObstructeds runs alongside from creation and
 * reopens obstructed cells. All of them share m_ePostFormSpaces, and each slot carries the
 * coordinate of its own cell, column in x and row in y.
 */
#include "formation/LdrFormationMovement.h"

#include <cmath>
#include <cstdlib>

#include "formation/LdrCreate.h"
#include "formation/PositionObj.h"
#include "formation/StatsGUIScript.h"

namespace game {

namespace {
int column_of(engine::Vec2 space) {
    return static_cast<int>(space.x);
}
int row_of(engine::Vec2 space) {
    return static_cast<int>(space.y);
}
}  // namespace

void LdrFormationMovement::on_created() {
    start_routine(RefreshObstructeds());
}

void LdrFormationMovement::SetSettings(int _yPos, int _xPos, int _yNeg, int _xNeg, float _originTime,
                                       float _refreshPostFormTime) {
    m_ePostFormSpaces.clear();
    if (_xPos < 0 || _xNeg < 0 || _yPos < 0 || _yNeg < 0) {
        log().warning("FLAG: A LdrFormationMovement was given invalid Generation values: " +
                      flag_number(_xPos) + "x/" + flag_number(_xNeg) + " -x/" + flag_number(_yPos) + " y/" +
                      flag_number(_yNeg) + " -y/" + object().name());
    } else {
        // Single precision on purpose: the sum becomes a float before the factor applies.
        m_iXTotWidth = static_cast<int>(std::ceil(static_cast<float>(_xPos + std::abs(_xNeg)) * 1.2f));
        // 2 rows in front and 3 behind give 5 * 1.5 = 7.5, rounded up to 8 grid rows.
        m_iYTotDepth = static_cast<int>(std::ceil(static_cast<float>(_yPos + std::abs(_yNeg)) * 1.5f));
        // These two are the offsets cell_position subtracts. With 3 rows behind, grid row 0
        // becomes formation row -5 and row 1 becomes -4; column 0 lines up with the leftmost
        // formation column.
        m_iYMinDepth = std::abs(_yNeg) + 2;
        m_ixMinWidth = std::abs(_xNeg);
    }
    if (_originTime < 0 || _refreshPostFormTime < 0) {
        log().warning("FLAG: A LdrFormationMovement was given invalid Time values: " +
                      flag_number(_originTime) + " To origin time, " + flag_number(_refreshPostFormTime) +
                      " Reset Obstructed Entries Time," + object().name());
    } else {
        m_fObjBackToOriginTime = _originTime;
        m_fResetPostFormTime = _refreshPostFormTime;
    }
    // The grid is rebuilt even when the values were refused, then with the sizes already held. All
    // marks are lost, but slots still parked claim their cells again in WaitToPutPositionBack.
    m_ePostFormSpaces.assign(static_cast<size_t>(m_iYTotDepth),
                             std::vector<PFEStatus>(static_cast<size_t>(m_iXTotWidth), PFEStatus::Empty));
}

// Returns null for a coordinate outside the grid, so callers must test it. The pointer dies when
// SetSettings rebuilds the grid and must not be kept across a co_await.
PFEStatus* LdrFormationMovement::cell(engine::Vec2 space) {
    const int r = row_of(space), c = column_of(space);
    if (m_ePostFormSpaces.empty() || r < 0 || c < 0) return nullptr;
    // The width of a row is always that of row 0.
    if (r >= static_cast<int>(m_ePostFormSpaces.size()) || c >= static_cast<int>(m_ePostFormSpaces[0].size()))
        return nullptr;
    return &m_ePostFormSpaces[r][c];
}

PFEStatus LdrFormationMovement::eGetSpaceValue(engine::Vec2 _Space) const {
    PFEStatus* found = const_cast<LdrFormationMovement*>(this)->cell(_Space);
    return found ? *found : PFEStatus::Form;
}

void LdrFormationMovement::vSetSpaceValue(engine::Vec2 _Space, PFEStatus _state) {
    if (PFEStatus* target = cell(_Space)) {
        *target = _state;
        return;
    }
    log().error("FLAG: vSetSpaceValue got an invalid array entry: y" + flag_number(_Space.y) + ", x" +
                flag_number(_Space.x) + ", " + object().name());
}

engine::Vec2 LdrFormationMovement::v2ReturnNewSpace() {
    const size_t width = m_ePostFormSpaces.empty() ? 0 : m_ePostFormSpaces[0].size();
    for (size_t r = 0; r < m_ePostFormSpaces.size(); ++r)
        for (size_t c = 0; c < width; ++c)
            if (m_ePostFormSpaces[r][c] == PFEStatus::Empty) {
                // Claimed during the search itself, so two slots pushed in the same frame get
                // different cells.
                m_ePostFormSpaces[r][c] = PFEStatus::Taken;
                return engine::Vec2(static_cast<float>(c), static_cast<float>(r));
            }
    // A full grid sends every further slot to the middle of row 0, which stays as it is.
    return engine::Vec2(static_cast<float>(std::abs(m_iXTotWidth / 2)), 0);
}

engine::Vec3 LdrFormationMovement::cell_position(engine::Vec2 space) const {
    auto* create = get_component<LdrCreate>();
    if (!create) return object().position();
    return create->v3PositionToVector(column_of(space) - m_ixMinWidth, row_of(space) - m_iYMinDepth);
}

void LdrFormationMovement::EnterNewObjToMove(engine::GameObject& _obj, bool _obstructed) {
    if (StatsGUIScript* stats = StatsGUIScript::Instance(engine())) {
        if (_obstructed)
            stats->UpObsCall();
        else
            stats->UpMoveCall();
    }
    auto* slot = _obj.get_component<PosForScript>();
    if (!slot) return;
    // Must come before the slot receives its new coordinate, since it marks the cell being left.
    // The mark also keeps the search below from handing that cell out again.
    if (_obstructed) vSetSpaceValue(slot->v2PostPosition(), PFEStatus::Obstr);
    const engine::Vec2 space = v2ReturnNewSpace();
    // Stored before the routine starts, because the routine finds the cell to hold and to free
    // through this value.
    slot->v2PostPosition(space);
    _obj.set_position(cell_position(space));
    start_routine(WaitToPutPositionBack(&_obj));
}

engine::Routine LdrFormationMovement::WaitToPutPositionBack(engine::Ref<engine::GameObject> _objToMove) {
    float remaining = m_fObjBackToOriginTime;
    for (;;) {
        // A rebuilt formation destroyed the slot: nothing is left to bring back.
        if (!_objToMove) co_return;
        auto* slot = _objToMove->get_component<PosForScript>();
        if (!slot) co_return;
        // Tested before the frame time is subtracted, so the return happens on the first pass
        // after the delay has run out.
        if (remaining <= 0) {
            // The target is worked out from the grid coordinate now, not remembered from the push,
            // so the slot returns to its place even if the leader has moved or turned meanwhile.
            const engine::Vec2 home = slot->v2OrigPosition();
            if (auto* create = get_component<LdrCreate>())
                _objToMove->set_position(
                    create->v3PositionToVector(static_cast<int>(home.x), static_cast<int>(home.y)));
            // Only a Taken cell is freed; an obstructed one keeps its mark until the periodic
            // refresh.
            if (PFEStatus* c = cell(slot->v2PostPosition()); c && *c == PFEStatus::Taken)
                *c = PFEStatus::Empty;
            slot->bAskedToMove(false);
            slot->v2PostPosition(engine::Vec2(0, 0));
            co_return;
        }
        remaining -= time().delta_time();
        // A refresh or a grid rebuild can empty the cell while the slot still stands in it;
        // claiming it again stops the search from giving it away.
        if (PFEStatus* c = cell(slot->v2PostPosition()); c && *c == PFEStatus::Empty) *c = PFEStatus::Taken;
        co_await engine::end_of_frame();
    }
}

engine::Routine LdrFormationMovement::RefreshObstructeds() {
    for (;;) {
        // The period is read anew each round, so a changed setting applies from the next wait on.
        co_await engine::wait_seconds(m_fResetPostFormTime);
        for (auto& row : m_ePostFormSpaces)
            for (PFEStatus& c : row)
                if (c == PFEStatus::Obstr) c = PFEStatus::Empty;
    }
}

}  // namespace game
