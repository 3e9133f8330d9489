#include "formation/FlrLockIntoForm.h"

#include "formation/AgentMain.h"
#include "formation/GetObject.h"

namespace game {

void FlrLockIntoForm::on_start() {
    start_up_agent(object());
    m_v3PastPosition = object().position();
    m_v3PastRotation = object().rotation();
    start_routine(CheckToLock());
}

engine::Routine FlrLockIntoForm::CheckToLock() {
    bool started = false;
    for (;;) {
        const auto* get = get_component<GetObject>();
        engine::GameObject* found = get ? get->ObjFound() : nullptr;
        if (m_goObjFound.get() != found) {
            m_goObjFound = found;  // a new slot: adopted now, no glide in this pass
        } else if (m_goObjFound) {
            m_v3PastPosition = object().position();
            // While within reach the glide restarts on every second pass.
            if (engine::Vec3::distance(object().position(), m_goObjFound->position()) < m_fMinMagnitude &&
                !started) {
                started = true;
                MoveOntoPosition();
            } else {
                started = false;
            }
        }
        co_await engine::wait_seconds(m_fCheckTimer);
    }
}

void FlrLockIntoForm::MoveOntoPosition() {
    engine::Vec3 target = object().position();
    if (m_goObjFound) {
        target = m_goObjFound->position();
        target.y = object().position().y;
    }
    glide_ = Glide{true, 0, target};
    glide_frame();
}

void FlrLockIntoForm::RotateToPosition() {
    m_v3PastRotation = object().rotation();
    turn_ = Turn{true, 0, m_goObjFound ? m_goObjFound->rotation() : object().rotation()};
    turn_frame();
}

void FlrLockIntoForm::glide_frame() {
    if (!glide_.active) return;
    if (glide_.elapsed < m_fCheckTimer) {
        // The weight is elapsed seconds, not a share of the period: the glide arrives after 1 s.
        object().set_position(engine::Vec3::lerp(m_v3PastPosition, glide_.target, glide_.elapsed));
        glide_.elapsed += time().delta_time();
        return;
    }
    glide_.active = false;
    RotateToPosition();
}

void FlrLockIntoForm::turn_frame() {
    if (!turn_.active) return;
    if (turn_.elapsed < m_fCheckTimer) {
        object().set_rotation(engine::Quat::lerp(m_v3PastRotation, turn_.goal, turn_.elapsed));
        turn_.elapsed += time().delta_time();
        return;
    }
    turn_.active = false;
}

void FlrLockIntoForm::on_late_frame() {
    // The turn first: a turn that a glide's end starts this frame took its first step already.
    turn_frame();
    glide_frame();
}

}  // namespace game
