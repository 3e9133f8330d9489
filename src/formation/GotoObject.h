// The agent's movement: turns toward the search's target and drives forward every frame, faster
// while far away, standing still within the stop distance. The follower patterns use its primitives.
#pragma once
#include "core/engine.h"

namespace game {

class GetObject;

class GotoObject : public engine::Component {
public:
    bool AutoMove() const { return m_bAutomaticMovement; }
    void AutoMove(bool value) { m_bAutomaticMovement = value; }
    engine::GameObject* ObjectFound() const { return m_goObjFound.get(); }
    float fDistToTarget() const;
    engine::GameObject* MoveTransform() const { return m_trTransformToMove.get(); }
    float MoveSpeed() const { return m_fMoveSpeed; }
    float TurnSpeed() const { return m_fTurnSpeed; }
    float StopDistance() const { return m_fStopDistance; }
    float SlowDistance() const { return m_fSlowDistance; }

    void SetSettings(float _movesp, float _turnsp, float _stopdis, float _slowdis);
    bool bCanMove() const;
    void vRotateToPoint(engine::Vec3 _point);
    void vRotateAtPoint(engine::Vec3 _point);
    static float fMagnitude(engine::Vec3 _1st, engine::Vec3 _2nd) {
        return engine::Vec3::distance(_1st, _2nd);
    }
    void vSimpleMoveToObjToGoto();
    void vMove(float _amount, engine::Vec3 _direction);
    void vMove(engine::Vec3 _direction) { vMove(m_fMoveSpeed, _direction); }
    void vStrafe(float _Multiply, float _StraftAmount, engine::Vec3 _forwdirection);

    template <class T>
    static void describe(engine::Describe<T>& d) {
        d.field("m_bAutomaticMovement", &GotoObject::m_bAutomaticMovement)
            .field("m_goObjFound", &GotoObject::m_goObjFound)
            .field("m_fSlowDistance", &GotoObject::m_fSlowDistance)
            .field("m_fStopDistance", &GotoObject::m_fStopDistance)
            .field("m_fMoveSpeed", &GotoObject::m_fMoveSpeed)
            .field("m_fTurnSpeed", &GotoObject::m_fTurnSpeed);
    }

    bool m_bAutomaticMovement = true;
    engine::Ref<engine::GameObject> m_goObjFound;
    engine::Ref<engine::GameObject> m_trTransformToMove;
    float m_fSlowDistance = 4;
    float m_fStopDistance = 1;
    float m_fMoveSpeed = 3;
    float m_fTurnSpeed = 10;

protected:
    void on_start() override;
    GetObject* search() const;
    // The moved body: the one SetSettings chose, else the agent's own object.
    engine::GameObject& body() const;
    // True when the search holds another target than the one steered to; takes it over.
    bool take_over_target();

private:
    engine::Routine Movement();
    mutable engine::Ref<GetObject> search_;  // found once; looked up again only if it goes
};

}  // namespace game
