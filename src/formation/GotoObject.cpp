/*
 * Keeps an agent moving toward whatever its GetObject search currently holds. on_start launches
 * the Movement routine, which every frame first syncs m_goObjFound with the search and only then
 * turns and drives the body. The turning and driving steps act on body(), so they also work on
 * another object if m_trTransformToMove names one.
 */
#include "formation/GotoObject.h"

#include "formation/AgentMain.h"
#include "formation/GetObject.h"
#include "formation/formation_types.h"

namespace game {

void GotoObject::SetSettings(float _movesp, float _turnsp, float _stopdis, float _slowdis) {
    m_trTransformToMove = &object();
    const std::string flag = "FLAG: A GetObject was given an invalid value: ";
    // Each pair of values is taken or refused as a whole: a move speed of -1 with a turn speed of
    // 5 leaves both old speeds in place.
    if (_movesp < 0 || _turnsp < 0) {
        log().warning(flag + flag_number(_movesp) + " Move Speed, " + flag_number(_turnsp) + " Turn Speed, " +
                      object().name());
    } else {
        m_fMoveSpeed = _movesp;
        m_fTurnSpeed = _turnsp;
    }
    if (_stopdis < 0 || _slowdis < 0) {
        log().warning(flag + flag_number(_stopdis) + " Stop Dist., " + flag_number(_slowdis) +
                      " Slow Dist., " + object().name());
    } else {
        m_fStopDistance = _stopdis;
        m_fSlowDistance = _slowdis;
    }
}

engine::GameObject& GotoObject::body() const {
    if (engine::GameObject* moved = m_trTransformToMove.get()) return *moved;
    return object();
}

GetObject* GotoObject::search() const {
    if (!search_) search_ = get_component<GetObject>();
    return search_.get();
}

float GotoObject::fDistToTarget() const {
    if (!m_goObjFound) return 0;
    return fMagnitude(body().position(), m_goObjFound->position());
}

bool GotoObject::bCanMove() const {
    return m_goObjFound && fDistToTarget() > m_fStopDistance;
}

void GotoObject::vRotateToPoint(engine::Vec3 _point) {
    engine::GameObject& moved = body();
    const engine::Vec3 to = (_point - moved.position()).normalized();
    if (to.sqr_length() == 0) return;  // at the point already: no direction to look along
    const engine::Quat desired = engine::Quat::look_rotation(to, engine::Vec3::up());
    // The factor is a share of the remaining turn, so the rotation eases in: at 0.02 s per frame
    // and a turn speed of 10, each frame covers 0.2 of what is left.
    moved.set_rotation(engine::Quat::slerp(moved.rotation(), desired, time().delta_time() * m_fTurnSpeed));
}

void GotoObject::vRotateAtPoint(engine::Vec3 _point) {
    engine::GameObject& own = object();
    // Using the object's own height keeps it upright, turning only sideways.
    const engine::Vec3 at(_point.x, own.position().y, _point.z);
    if ((at - own.position()).sqr_length() > 0) own.look_at(at);
}

void GotoObject::vSimpleMoveToObjToGoto() {
    if (!m_goObjFound) return;
    vRotateToPoint(m_goObjFound->position());
    vMove(m_fMoveSpeed, engine::Vec3::forward());
}

void GotoObject::vMove(float _amount, engine::Vec3 _direction) {
    body().translate(_direction * (_amount * time().delta_time()));
}

void GotoObject::vStrafe(float _Multiply, float _StraftAmount, engine::Vec3 _forwdirection) {
    const engine::Vec3 step(_forwdirection.x + _StraftAmount, _forwdirection.y, _forwdirection.z);
    body().translate(step * (_Multiply * time().delta_time()));
}

bool GotoObject::take_over_target() {
    GetObject* get = search();
    engine::GameObject* current = get ? get->ObjFound() : nullptr;
    // A search that lost its target gives null here, which clears m_goObjFound and also counts as
    // a change.
    if (m_goObjFound.get() == current) return false;
    m_goObjFound = current;
    return true;
}

void GotoObject::on_start() {
    start_up_agent(object());
    start_routine(Movement());
}

engine::Routine GotoObject::Movement() {
    for (;;) {
        // take_over_target stands first so that the target stays in sync even while automatic
        // movement is off; the frame of a change does not move.
        if (!take_over_target() && m_goObjFound && bCanMove() && m_bAutomaticMovement) {
            const engine::Vec3 target = m_goObjFound->position();
            vRotateToPoint(target);
            const float d = fDistToTarget();
            // With the defaults this gives 4.5 units per second beyond distance 4, and 3 from
            // there down to the stop distance.
            vMove(d > m_fSlowDistance ? 1.5f * m_fMoveSpeed : m_fMoveSpeed, engine::Vec3::forward());
        }
        co_await engine::end_of_frame();
    }
}

}  // namespace game
