// The leader's formation builder: one slot object per integer grid coordinate (column x to the
// leader's right, row y to its front), instantiated from the slot template, placed relative to the
// leader and parented to it so the formation moves and turns with it. Generation only ever adds slots
// at coordinates not yet taken; rebuilding clears first.
#pragma once
#include <unordered_map>

#include "core/engine.h"
#include "formation/formation_types.h"

namespace game {

class LdrMain;

// Grid coordinates as a dictionary key. The coordinates are integral, so integers compare exactly
// where float pairs would.
struct GridKey {
    int x = 0, y = 0;
    friend bool operator==(GridKey a, GridKey b) { return a.x == b.x && a.y == b.y; }
};
struct GridKeyHash {
    size_t operator()(GridKey k) const {
        return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(k.x)) << 32) |
                                     static_cast<uint32_t>(k.y));
    }
};
using FormationDictionary = std::unordered_map<GridKey, engine::Ref<engine::GameObject>, GridKeyHash>;

class LdrCreate : public engine::Component {
public:
    void SetPrefab(engine::GameObject* slot_template) { m_goSpawnPrefab = slot_template; }
    const FormationDictionary& FormationPositions() const { return m_goFormPosns; }

    void vGenerateFormation(SpawnMethod _type, int _xP, int _xN, int _yP, int _yN, float _xSpacing,
                            float _ySpacing);
    void vRegeneratePrevious();
    void vClearFormation();
    engine::Vec3 v3PositionToVector(int _xval, int _yval) const;
    void UpdatePositions();

    SpawnMethod spawn_method() const { return m_eSpawnMethod; }

    static void describe(engine::Describe<LdrCreate>& d) {
        d.field("m_eSpawnMethod", &LdrCreate::m_eSpawnMethod)
            .field("m_iXPosSpawns", &LdrCreate::m_iXPosSpawns)
            .field("m_iXNegSpawns", &LdrCreate::m_iXNegSpawns)
            .field("m_iYPosSpawns", &LdrCreate::m_iYPosSpawns)
            .field("m_iYNegSpawns", &LdrCreate::m_iYNegSpawns)
            .field("m_fXSpacing", &LdrCreate::m_fXSpacing)
            .field("m_fYSpacing", &LdrCreate::m_fYSpacing);
        d.op("vRegeneratePrevious", &LdrCreate::vRegeneratePrevious)
            .op("vClearFormation", &LdrCreate::vClearFormation)
            .op("UpdatePositions", &LdrCreate::UpdatePositions);
    }

private:
    void vGenerateSelect();
    // False (warned) when no slot can be made or a count is beyond kMaxSpawnsPerSide.
    bool can_generate();
    static constexpr int kMaxSpawnsPerSide = 256;
    void vSpawnPosition(int _xVal, int _yVal);
    bool bPositionAtLocation(int _xCheck, int _yCheck) const;
    void vGenerateSquare();
    void vGenerateDiamond();
    void vGenerateCircle();
    void vGenerateBorder();
    void spawn_column(int x, int behind, int front);
    bool leader_is_virtual() const;
    int leader_group() const;

    SpawnMethod m_eSpawnMethod = SpawnMethod::Block;
    engine::Ref<engine::GameObject> m_goSpawnPrefab;
    FormationDictionary m_goFormPosns;
    int m_iXPosSpawns = 0, m_iXNegSpawns = 0, m_iYPosSpawns = 0, m_iYNegSpawns = 0;
    float m_fXSpacing = 0, m_fYSpacing = 0;
    bool warned_no_template_ = false;
};

}  // namespace game
