/*
 * Moves a follower toward its target in timed bursts. on_start maps the behaviour type to one
 * burst kind and starts Movement, which wakes every interval, samples the target's position and
 * hands a burst to start_burst. The shared burst_ state then carries the kind, remaining time and
 * speed from frame to frame, and burst_frame spends it until the time runs out. GotoObject
 * performs the actual moves and turns.
 */
#include "formation/FlrBehaviour.h"

#include <cmath>

#include "camera/renderer.h"
#include "formation/AgentMain.h"
#include "formation/GotoObject.h"

namespace game {

const char* FlrBehaviour::burst_name() const {
    switch (burst_.kind) {
        case Burst::BaseMove:
            return "BaseMove";
        case Burst::SineMove:
            return "SineMove";
        case Burst::RandMove:
            return "RandMove";
        case Burst::OffsetMove:
            return "OffsetMove";
        case Burst::None:
            break;
    }
    return "";
}

void FlrBehaviour::on_start() {
    start_up_agent(object());
    m_GotoComponent = get_component<GotoObject>();
    // FlrMain's setting replaces the component's own field; without a FlrMain the field's value
    // stands.
    if (const auto* flr = get_component<FlrMain>()) m_eBehType = flr->m_eBehaviour;
    if (m_eBehType == FlrBehaviourType::Normal) return;  // GotoObject's own steering moves it
    // GotoObject must stop steering by itself, or it would move the follower in addition to the
    // bursts.
    if (m_GotoComponent) m_GotoComponent->m_bAutomaticMovement = false;
    Burst pattern = Burst::None;
    switch (m_eBehType) {
        case FlrBehaviourType::Wavey:
            pattern = Burst::SineMove;
            break;
        case FlrBehaviourType::RandSpeed:
            pattern = Burst::RandMove;
            break;
        case FlrBehaviourType::Offset:
            pattern = Burst::OffsetMove;
            break;
        default:
            break;
    }
    // Any other value leaves the follower with its steering off: it does not move at all.
    if (pattern == Burst::None) return;
    start_routine(Movement(pattern));
}

bool FlrBehaviour::behaviours_enabled() const {
    const auto* flr = get_component<FlrMain>();
    return flr && flr->m_bEnableBehaviours;
}

engine::Routine FlrBehaviour::Movement(Burst pattern) {
    for (;;) {
        GotoObject* go = m_GotoComponent.get();
        // A failed condition only prevents a new burst; one already running is not cancelled here.
        if (go && go->bCanMove() && go->m_goObjFound && behaviours_enabled()) {
            m_v3ObjToMoveToCurrPos = go->m_goObjFound->position();
            vSetMaterial(m_MatGo);
            const float d = go->fDistToTarget();
            // With the default interval of 1 s a burst lasts 0.95 s. With the default range of 4,
            // a distance of 3.9 gives BaseMove, while exactly 4 keeps the pattern.
            start_burst(d < m_fIgnoreBehaviourRange ? Burst::BaseMove : pattern, m_fMovementInterval - 0.05f);
        } else {
            vSetMaterial(m_MatIdle);
        }
        co_await engine::wait_seconds(m_fMovementInterval);
    }
}

void FlrBehaviour::start_burst(Burst kind, float length) {
    GotoObject* go = m_GotoComponent.get();
    burst_ = BurstState{kind, length, 0};
    // The speed is drawn once and held for the whole burst. For a move speed of 5 the draw lies
    // between -5 and 5, so the burst runs at 0 to 10.
    if (kind == Burst::RandMove && go)
        burst_.speed = go->m_fMoveSpeed + engine().random().range_float(-go->m_fMoveSpeed, go->m_fMoveSpeed);
    // The heading is set once, up to 10 degrees to either side. burst_frame does not re-aim this
    // kind, since that would erase the offset.
    if (kind == Burst::OffsetMove && go) {
        go->vRotateAtPoint(m_v3ObjToMoveToCurrPos);
        if (engine::GameObject* moved = go->MoveTransform())
            moved->rotate(engine::Vec3(0, engine().random().range_float(-10, 10), 0));
    }
    burst_frame();  // a burst's first step is taken as it starts
}

void FlrBehaviour::burst_frame() {
    if (burst_.kind == Burst::None) return;
    GotoObject* go = m_GotoComponent.get();
    // Time is tested before it is reduced, so the last step may overrun the length by part of a
    // frame.
    if (burst_.remaining <= 0 || !go) {
        burst_.kind = Burst::None;
        return;
    }
    burst_.remaining -= time().delta_time();
    const engine::Vec3 forward = engine::Vec3::forward();
    switch (burst_.kind) {
        case Burst::BaseMove:
            go->vSimpleMoveToObjToGoto();
            break;
        case Burst::SineMove:
            go->vRotateToPoint(m_v3ObjToMoveToCurrPos);
            go->vMove(forward);
            // The weave repeats about every 0.63 s (2π / 10). It follows the global clock, so a
            // new burst does not restart its phase.
            go->vStrafe(go->m_fMoveSpeed, 0.2f * std::sin(10 * time().time()), forward);
            break;
        case Burst::RandMove:
            go->vRotateToPoint(m_v3ObjToMoveToCurrPos);
            go->vMove(burst_.speed, forward);
            break;
        case Burst::OffsetMove:
            go->vMove(forward);
            break;
        case Burst::None:
            break;
    }
}

void FlrBehaviour::vSetMaterial(const engine::AssetPath& material) {
    if (material.empty()) return;
    auto* renderer = get_component<engine::Renderer>();
    // Movement asks for a material on every pass, so the comparison skips the call when it is
    // already shown.
    if (renderer && renderer->material != material) renderer->set_material(material.path);
}

}  // namespace game
