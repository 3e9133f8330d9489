// Moves leaders along their paths: periodically, once the agent has come within the deletion distance
// of the path point it is heading for, the path point is destroyed and the search picks the next one.
#pragma once
#include "core/engine.h"

namespace game {

class LdrDelObjWthnMagntd : public engine::Component {
public:
    bool m_bDelete = true;
    engine::Ref<engine::GameObject> m_goObjFound;
    float m_fDelDistance = 1;
    float m_fCheckInterval = 2;

    bool DeleteWhenInRange() const { return m_bDelete; }
    void DeleteWhenInRange(bool value) { m_bDelete = value; }
    void SetSettings(float _delDist, float _checkTime);

    static void describe(engine::Describe<LdrDelObjWthnMagntd>& d) {
        d.field("m_bDelete", &LdrDelObjWthnMagntd::m_bDelete)
            .field("m_goObjFound", &LdrDelObjWthnMagntd::m_goObjFound)
            .field("m_fDelDistance", &LdrDelObjWthnMagntd::m_fDelDistance)
            .field("m_fCheckInterval", &LdrDelObjWthnMagntd::m_fCheckInterval);
    }

private:
    void on_start() override;
    engine::Routine CheckForDeletion();
};

}  // namespace game
