// The places agents go to: formation slots (PosForScript) and path points (PosPatScript). A place is
// created free, is locked once an agent claims it and stays locked until it is destroyed.
#pragma once
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/field_types.h"
#include "formation/formation_types.h"

namespace engine {
class Collider;
}

namespace game {

class LdrFormationMovement;

class PositionObj : public engine::Component {
public:
    PosType m_PositionType = PosType::Unset;  // scene data: Formation for slots, Path for path points
    bool m_bLocked = false;
    int m_GroupNum = -1;                      // -1: no group
    engine::AssetPath m_MatOpn;               // material shown while free
    engine::AssetPath m_MatLck;               // material shown while locked
    std::vector<std::string> m_sTagsToCheck;  // tags whose trigger contact this place reacts to

    PosType Type() const { return m_PositionType; }
    bool IsLocked() const { return m_bLocked; }
    int GroupNum() const { return m_GroupNum; }
    void GroupNum(int value) { m_GroupNum = value; }
    std::vector<std::string>& CheckTags() { return m_sTagsToCheck; }

    void vDelete();
    void vSetLock(bool _value);
    // Runs when a trigger contact begins and on every physics step while it lasts.
    virtual void OnTrigCheckTrue(engine::Collider& _other);

    template <class T>
    static void describe(engine::Describe<T>& d) {
        d.field("m_PositionType", &PositionObj::m_PositionType)
            .field("m_bLocked", &PositionObj::m_bLocked)
            .field("m_GroupNum", &PositionObj::m_GroupNum)
            .field("m_MatOpn", &PositionObj::m_MatOpn)
            .field("m_MatLck", &PositionObj::m_MatLck)
            .field("m_sTagsToCheck", &PositionObj::m_sTagsToCheck);
        d.op("vDelete", &PositionObj::vDelete).op("vSetLock", &PositionObj::vSetLock);
    }

protected:
    bool reacts_to(const engine::GameObject& other) const;

private:
    void on_start() override;
    void on_trigger_enter(engine::Collider& other) override { OnTrigCheckTrue(other); }
    void on_trigger_stay(engine::Collider& other) override { OnTrigCheckTrue(other); }
};

// A formation slot: created by its leader's LdrCreate, displaced by the leader's LdrFormationMovement.
class PosForScript : public PositionObj {
public:
    engine::Vec2 m_v2OriginalForPos;  // own grid coordinates (column, row), written once at creation
    engine::Vec2 m_v2PostForPos;      // the post-formation cell it occupies while displaced; (0, 0) at home
    bool m_AskMoveOnce = false;       // set by the first contact that displaces it, cleared on return

    engine::Vec2 v2OrigPosition() const { return m_v2OriginalForPos; }
    engine::Vec2 v2PostPosition() const { return m_v2PostForPos; }
    void v2PostPosition(engine::Vec2 cell) { m_v2PostForPos = cell; }
    bool bAskedToMove() const { return m_AskMoveOnce; }
    void bAskedToMove(bool value) { m_AskMoveOnce = value; }

    void vSetValues(int x, int y, int _groupNum);
    void OnTrigCheckTrue(engine::Collider& _othercoll) override;

    static void describe(engine::Describe<PosForScript>& d) {
        d.base<PositionObj>();
        d.field("m_v2OriginalForPos", &PosForScript::m_v2OriginalForPos)
            .field("m_v2PostForPos", &PosForScript::m_v2PostForPos)
            .field("m_AskMoveOnce", &PosForScript::m_AskMoveOnce);
    }

private:
    engine::Ref<LdrFormationMovement> movement_;  // the leader's, found on the first contact
};

// A path point: consumed when an agent with a listed tag touches it or comes close (LdrDelObjWthnMagntd).
class PosPatScript : public PositionObj {
public:
    void OnTrigCheckTrue(engine::Collider& _othercoll) override;

    static void describe(engine::Describe<PosPatScript>& d) { d.base<PositionObj>(); }
};

}  // namespace game
