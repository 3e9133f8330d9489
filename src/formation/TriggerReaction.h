// Keeps agents apart: when a trigger contact begins with an object whose tag is listed, the agent
// jumps a fixed distance straight away from it (horizontally) and turns by a fixed angle. Followers
// leave followers of their own group alone.
#pragma once
#include <string>
#include <vector>

#include "core/engine.h"

namespace engine {
class Collider;
}

namespace game {

class TriggerReaction : public engine::Component {
public:
    std::vector<std::string> m_sTagsToCheck;
    float m_fReactPushBack = 1.5f;    // world units
    float m_fReactRotateAmount = 45;  // degrees about the agent's own up axis

    void SetSettings(const std::vector<std::string>& _Tags, float _PushBack, float _ReactRot);
    virtual void Pushback(engine::GameObject& _other) { (void)_other; }

    template <class T>
    static void describe(engine::Describe<T>& d) {
        d.field("m_sTagsToCheck", &TriggerReaction::m_sTagsToCheck)
            .field("m_fReactPushBack", &TriggerReaction::m_fReactPushBack)
            .field("m_fReactRotateAmount", &TriggerReaction::m_fReactRotateAmount);
    }

protected:
    void push_away(const engine::GameObject& other);

private:
    void on_start() override;
    void on_trigger_enter(engine::Collider& other) override;
};

class LdrTriggerReaction : public TriggerReaction {
public:
    void Pushback(engine::GameObject& _other) override { push_away(_other); }
    static void describe(engine::Describe<LdrTriggerReaction>& d) { d.base<TriggerReaction>(); }
};

class FlrTriggerReaction : public TriggerReaction {
public:
    void Pushback(engine::GameObject& _other) override;
    static void describe(engine::Describe<FlrTriggerReaction>& d) { d.base<TriggerReaction>(); }
};

}  // namespace game
