/*
 * Turns the start of a trigger contact into a push. on_trigger_enter compares the other object's
 * tag with the list and calls the virtual Pushback for a match; the subclass there decides whether
 * push_away moves the agent. SetSettings can replace the scene's tags and amounts.
 */
#include "formation/TriggerReaction.h"

#include "formation/AgentMain.h"
#include "formation/formation_types.h"
#include "physics/collider.h"

namespace game {

void TriggerReaction::SetSettings(const std::vector<std::string>& _Tags, float _PushBack, float _ReactRot) {
    // An empty list keeps what the scene data gave this component.
    if (_Tags.empty())
        log().warning("FLAG: A TriggerReaction Tag List given has no values: " + object().name());
    else
        m_sTagsToCheck = _Tags;
    // One negative number rejects both, so the old pair stays together; zero is accepted. The tags
    // above are taken either way.
    if (_PushBack < 0 || _ReactRot < 0) {
        log().warning("FLAG: A TriggerReaction was given has invalid values: " + flag_number(_PushBack) +
                      " Pushback " + flag_number(_ReactRot) + " React Rotation, " + object().name());
    } else {
        m_fReactPushBack = _PushBack;
        m_fReactRotateAmount = _ReactRot;
    }
}

void TriggerReaction::on_start() {
    start_up_agent(object());
}

void TriggerReaction::on_trigger_enter(engine::Collider& other) {
    if (m_sTagsToCheck.empty()) {
        log().warning("FLAG: TriggerReaction on: " + object().name() +
                      " has no strings to check tag against.");
        return;
    }
    // A tag listed twice reacts twice. Index loop: a reaction may not change the list, but stay safe.
    for (size_t i = 0; i < m_sTagsToCheck.size(); ++i) {
        // Checked on every pass, because an earlier reaction may have destroyed the other object,
        // whose tag is read next.
        if (other.is_destroyed()) return;
        if (m_sTagsToCheck[i] == other.object().tag()) Pushback(other.object());
    }
}

void TriggerReaction::push_away(const engine::GameObject& other) {
    engine::GameObject& own = object();
    engine::Vec3 d = other.position() - own.position();
    // Height is dropped before normalizing, so the push keeps its full length on the ground plane.
    // With the agent at (0, 0, 0), the other at (3, 2, 4) and a push of 1.5, the agent lands at
    // (-0.9, 0, -1.2).
    d.y = 0;
    own.set_position(own.position() - d.normalized() * m_fReactPushBack);
    own.rotate(engine::Vec3(0, m_fReactRotateAmount, 0));
}

void FlrTriggerReaction::Pushback(engine::GameObject& _other) {
    const auto* them = _other.get_component<FlrMain>();
    const auto* us = get_component<FlrMain>();
    // Both need an FlrMain for the exemption; an object without one still pushes the follower
    // away.
    if (them && us && them->AgntGroupNum() == us->AgntGroupNum()) return;
    push_away(_other);
}

}  // namespace game
