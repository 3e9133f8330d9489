/*
 * Builds a leader's formation as slot objects keyed by grid coordinate. Settings enter through
 * vGenerateFormation, can_generate gates the work, and vGenerateSelect picks the shape whose loops
 * call vSpawnPosition for each cell. That method ignores coordinates already in m_goFormPosns, so
 * the shape loops may overlap freely. Since existing slots are never moved by generating, a
 * changed layout needs vClearFormation first, as vRegeneratePrevious does.
 */
#include "formation/LdrCreate.h"

#include "formation/AgentMain.h"
#include "formation/PositionObj.h"

namespace game {

// Counts, spacings and shape are checked separately; a refused group keeps its former values and
// generation still goes ahead with the mix. Nothing is cleared here, so slots from an earlier call
// remain.
void LdrCreate::vGenerateFormation(SpawnMethod _type, int _xP, int _xN, int _yP, int _yN, float _xSpacing,
                                   float _ySpacing) {
    if (_xP < 0 || _xN < 0 || _yP < 0 || _yN < 0) {
        log().warning("FLAG: A LdrCreate was given invalid Generation values: " + flag_number(_xP) + "x/" +
                      flag_number(_xN) + " -x/" + flag_number(_yP) + " y/" + flag_number(_yN) + " -y/" +
                      object().name());
    } else {
        m_iXNegSpawns = _xN;
        m_iXPosSpawns = _xP;
        m_iYNegSpawns = _yN;
        m_iYPosSpawns = _yP;
    }
    // One negative spacing is allowed: it mirrors the layout along that axis.
    if (_xSpacing < 0 && _ySpacing < 0) {
        log().warning("FLAG: A LdrCreate was given invalid Spacing values: " + flag_number(_xSpacing) +
                      "x, " + flag_number(_ySpacing) + "y, " + object().name());
    } else {
        m_fXSpacing = _xSpacing;
        m_fYSpacing = _ySpacing;
    }
    const int type = static_cast<int>(_type);
    // An enum class can carry any integer cast into it, so the range is tested before the value
    // reaches the switch in vGenerateSelect.
    if (type >= 0 && type <= 3) {
        m_eSpawnMethod = _type;
    } else {
        log().warning("FLAG: A LdrCreate was given an invalid enumeration type value: " +
                      std::to_string(type) + ", " + object().name());
    }
    vGenerateSelect();
}

void LdrCreate::vRegeneratePrevious() {
    vClearFormation();
    vGenerateSelect();
}

bool LdrCreate::can_generate() {
    if (!m_goSpawnPrefab || !m_goSpawnPrefab->get_component<PosForScript>()) {
        // Without PosForScript a slot could not be recorded or claimed: none is made at all.
        if (!warned_no_template_)
            log().warning("\"" + object().name() + "\" LdrCreate: " +
                          (m_goSpawnPrefab
                               ? "the slot template \"" + m_goSpawnPrefab->name() + "\" has no PosForScript"
                               : std::string("no slot template is set")) +
                          ", so no slot is created");
        // Remembered so that repeated attempts without a usable template log only once; the count
        // warning below is logged on each attempt.
        warned_no_template_ = true;
        return false;
    }
    // Scene data can hold any count; a layout of millions of slots would hang the game, not play it.
    const std::pair<const char*, int> counts[] = {{"m_iXPosSpawns", m_iXPosSpawns},
                                                  {"m_iXNegSpawns", m_iXNegSpawns},
                                                  {"m_iYPosSpawns", m_iYPosSpawns},
                                                  {"m_iYNegSpawns", m_iYNegSpawns}};
    // The limit is inclusive: 256 on a side passes, 257 refuses the whole formation.
    for (const auto& [name, value] : counts)
        if (value > kMaxSpawnsPerSide) {
            log().warning("\"" + object().name() + "\" LdrCreate: " + name + " " + std::to_string(value) +
                          " is more than " + std::to_string(kMaxSpawnsPerSide) +
                          ", so no formation is generated");
            return false;
        }
    return true;
}

void LdrCreate::vGenerateSelect() {
    if (!can_generate()) return;
    switch (m_eSpawnMethod) {
        case SpawnMethod::Block:
            vGenerateSquare();
            break;
        case SpawnMethod::Diamond:
            vGenerateDiamond();
            break;
        case SpawnMethod::Circle:
            vGenerateCircle();
            break;
        case SpawnMethod::Border:
            vGenerateBorder();
            break;
    }
}

engine::Vec3 LdrCreate::v3PositionToVector(int _xval, int _yval) const {
    const engine::GameObject& leader = object();
    float xf = static_cast<float>(_xval);
    // Odd rows of a circle sit half a column toward the centre: neighbouring rows interlock.
    if (m_eSpawnMethod == SpawnMethod::Circle && _yval % 2 != 0) xf = _xval >= 1 ? xf - 0.5f : xf + 0.5f;
    // Offsets follow the leader's own axes. In a block with spacings 1.5 and 2, column 2 and row
    // -1 lie 3 units to the right and 2 units behind.
    return leader.position() + leader.right() * (m_fXSpacing * xf) +
           leader.forward() * (m_fYSpacing * static_cast<float>(_yval));
}

bool LdrCreate::bPositionAtLocation(int _xCheck, int _yCheck) const {
    return m_goFormPosns.count(GridKey{_xCheck, _yCheck}) != 0;
}

void LdrCreate::vSpawnPosition(int _xVal, int _yVal) {
    // Keeps one slot per coordinate; without it the border shape would stack several slots on the
    // cells its loops share.
    if (bPositionAtLocation(_xVal, _yVal)) return;
    engine::GameObject& slot =
        engine().instantiate(*m_goSpawnPrefab, v3PositionToVector(_xVal, _yVal), object().rotation());
    slot.set_parent(&object(), true);
    auto* pos = slot.get_component<PosForScript>();
    // The pointer is used unchecked because can_generate has already required PosForScript on the
    // template. Any new caller must pass that gate first.
    pos->vSetValues(_xVal, _yVal, leader_group());
    m_goFormPosns.emplace(GridKey{_xVal, _yVal}, &slot);
}

void LdrCreate::vClearFormation() {
    // Slots that are already gone leave an empty reference, which is skipped. Emptying the
    // dictionary afterwards frees every coordinate, so a rebuild can follow at once.
    for (auto& [key, slot] : m_goFormPosns)
        if (slot) engine().broadcast_message(*slot, "vDelete");
    m_goFormPosns.clear();
}

// Slots receive the group number only when spawned, so this must run after the leader's group
// changes; without an AgentMain they get -1.
void LdrCreate::UpdatePositions() {
    const int group = leader_group();
    for (auto& [key, slot] : m_goFormPosns)
        if (slot)
            if (auto* pos = slot->get_component<PosForScript>()) pos->GroupNum(group);
}

bool LdrCreate::leader_is_virtual() const {
    const auto* leader = get_component<LdrMain>();
    return leader && leader->m_eBehaviour == LdrBehaviourType::Virtual;
}

int LdrCreate::leader_group() const {
    const auto* agent = get_component<AgentMain>();
    return agent ? agent->AgntGroupNum() : -1;
}

// Rows -1 down to -behind, then 1 up to front, of one column.
void LdrCreate::spawn_column(int x, int behind, int front) {
    for (int y = -1; y >= -behind; --y) vSpawnPosition(x, y);
    for (int y = 1; y <= front; ++y) vSpawnPosition(x, y);
}

// Fills every cell of the rectangle: 2 columns each side with 1 row in front and 1 behind make 5 x
// 3 = 15 slots, or 14 for a virtual leader, which gets none at (0, 0).
void LdrCreate::vGenerateSquare() {
    if (!leader_is_virtual()) vSpawnPosition(0, 0);
    spawn_column(0, m_iYNegSpawns, m_iYPosSpawns);
    for (int x = -1; x >= -m_iXNegSpawns; --x) {
        vSpawnPosition(x, 0);
        spawn_column(x, m_iYNegSpawns, m_iYPosSpawns);
    }
    for (int x = 1; x <= m_iXPosSpawns; ++x) {
        vSpawnPosition(x, 0);
        spawn_column(x, m_iYNegSpawns, m_iYPosSpawns);
    }
}

void LdrCreate::vGenerateDiamond() {
    if (!leader_is_virtual()) vSpawnPosition(0, 0);
    spawn_column(0, m_iYNegSpawns, m_iYPosSpawns);
    for (int x = -1; x >= -m_iXNegSpawns; --x) {
        vSpawnPosition(x, 0);
        // x is negative here, so adding it shortens the column by one row per step outward. With 3
        // rows in front, column -1 gets 2 and column -3 none. A count below zero simply runs no
        // loop in spawn_column, leaving only the row 0 slot.
        spawn_column(x, m_iYNegSpawns + x, m_iYPosSpawns + x);
    }
    for (int x = 1; x <= m_iXPosSpawns; ++x) {
        vSpawnPosition(x, 0);
        spawn_column(x, m_iYNegSpawns - x, m_iYPosSpawns - x);
    }
}

void LdrCreate::vGenerateCircle() {
    if (!leader_is_virtual()) vSpawnPosition(0, 0);
    for (int x = 1; x <= m_iXPosSpawns; ++x) vSpawnPosition(x, 0);
    for (int x = -1; x >= -m_iXNegSpawns; --x) vSpawnPosition(x, 0);
    if (m_iYPosSpawns < 1) return;
    // The rows behind mirror the rows in front; the count behind plays no part in this shape.
    auto row = [this](int y) {
        const int j = y < 0 ? -y : y;
        // Odd rows are shifted by half a column in v3PositionToVector, so their columns 1 and -1
        // straddle the centre line and column 0 is left out.
        if (j % 2 == 0) vSpawnPosition(0, y);
        // Row 1 is as wide as row 0 and each further row loses one column per side: with 3
        // columns, row 1 reaches 3, row 2 reaches 2 and row 3 reaches 1.
        for (int x = 1; x <= m_iXPosSpawns - (j - 1); ++x) vSpawnPosition(x, y);
        for (int x = -1; x >= -(m_iXNegSpawns - (j - 1)); --x) vSpawnPosition(x, y);
    };
    for (int y = 1; y <= m_iYPosSpawns; ++y) row(y);
    for (int y = -1; y >= -m_iYPosSpawns; --y) row(y);
}

// Draws a frame two cells thick plus a cross through the leader. With all counts 2, the frame
// covers columns and rows 2 and 3 on every side, the cross fills row 0 and column 0, and cells
// such as (1, 1) stay empty.
void LdrCreate::vGenerateBorder() {
    const int XP = m_iXPosSpawns, XN = m_iXNegSpawns, YP = m_iYPosSpawns, YN = m_iYNegSpawns;
    if (!leader_is_virtual()) vSpawnPosition(0, 0);
    for (int i = 0; i <= YN + 1; ++i) {
        if (i >= 1) vSpawnPosition(0, -i);
        // An odd count starts the side cells at row 1 instead of 0. When the side's column count
        // is at least 1, the row 0 arms drawn further down fill those cells anyway.
        if (i >= YN % 2) {
            vSpawnPosition(-XN, -i);
            vSpawnPosition(-XN - 1, -i);
            vSpawnPosition(XP, -i);
            vSpawnPosition(XP + 1, -i);
        }
    }
    for (int y = 0; y <= YP + 1; ++y) {
        if (y >= 1) vSpawnPosition(0, y);
        if (y >= YP % 2) {
            vSpawnPosition(-XN, y);
            vSpawnPosition(-XN - 1, y);
            vSpawnPosition(XP, y);
            vSpawnPosition(XP + 1, y);
        }
    }
    for (int i = 0; i <= XN + 1; ++i) {
        if (i >= 1) vSpawnPosition(-i, 0);
        if (i >= XN % 2) {
            vSpawnPosition(-i, -YN);
            vSpawnPosition(-i, -YN - 1);
            vSpawnPosition(-i, YP);
            vSpawnPosition(-i, YP + 1);
        }
    }
    for (int x = 0; x <= XP + 1; ++x) {
        if (x >= 1) vSpawnPosition(x, 0);
        if (x >= XP % 2) {
            vSpawnPosition(x, -YN);
            vSpawnPosition(x, -YN - 1);
            vSpawnPosition(x, YP);
            vSpawnPosition(x, YP + 1);
        }
    }
}

}  // namespace game
