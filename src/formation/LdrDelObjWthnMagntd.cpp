#include "formation/LdrDelObjWthnMagntd.h"

#include "formation/AgentMain.h"
#include "formation/GetObject.h"
#include "formation/PositionObj.h"
#include "formation/formation_types.h"

namespace game {

void LdrDelObjWthnMagntd::SetSettings(float _delDist, float _checkTime) {
    if (_delDist < 0 || _checkTime < 0) {
        log().warning(
            "FLAG: An object with LdrDelObjWthnMagntd was given invalid values: " + flag_number(_delDist) +
            " Del Dist, " + flag_number(_checkTime) + " Check Time, " + object().name());
        return;
    }
    m_fDelDistance = _delDist;
    m_fCheckInterval = _checkTime;
}

void LdrDelObjWthnMagntd::on_start() {
    start_up_agent(object());
    start_routine(CheckForDeletion());
}

engine::Routine LdrDelObjWthnMagntd::CheckForDeletion() {
    for (;;) {
        if (!m_goObjFound) {
            // The watched target is replaced only once it is gone.
            const auto* get = get_component<GetObject>();
            m_goObjFound = get ? get->ObjFound() : nullptr;
        } else if (m_bDelete &&
                   engine::Vec3::distance(object().position(), m_goObjFound->position()) <= m_fDelDistance) {
            // A virtual leader followed by a leader is not a path point: it is left alone.
            if (auto* point = m_goObjFound->get_component<PosPatScript>()) point->vDelete();
        }
        co_await engine::wait_seconds(m_fCheckInterval);
    }
}

}  // namespace game
