// A follower's movement pattern: every interval it samples its slot's position and runs a short
// burst toward it (a sine weave, a random speed or a random heading offset); close to the slot the
// burst steers straight. Followers of pattern Normal keep GotoObject's plain steering.
#pragma once
#include <string>

#include "core/engine.h"
#include "core/field_types.h"
#include "formation/formation_types.h"

namespace game {

class GotoObject;
class FlrMain;

class FlrBehaviour : public engine::Component {
public:
    engine::Ref<GotoObject> m_GotoComponent;
    FlrBehaviourType m_eBehType = FlrBehaviourType::Normal;
    float m_fMovementInterval = 1;      // seconds between bursts
    float m_fIgnoreBehaviourRange = 4;  // below this distance to the target a burst steers straight
    engine::Vec3 m_v3ObjToMoveToCurrPos;
    engine::AssetPath m_MatGo;    // shown while on its way
    engine::AssetPath m_MatIdle;  // shown while not

    void SetSettings(float _MoveInterval, float _IgnBehRange) {
        m_fMovementInterval = _MoveInterval;
        m_fIgnoreBehaviourRange = _IgnBehRange;
    }

    // The burst running now ("" when none), and its remaining time and speed (for tests and tools).
    const char* burst_name() const;
    float burst_remaining() const { return burst_.remaining; }
    float burst_speed() const { return burst_.speed; }

    static void describe(engine::Describe<FlrBehaviour>& d) {
        d.field("m_GotoComponent", &FlrBehaviour::m_GotoComponent)
            .field("m_eBehType", &FlrBehaviour::m_eBehType)
            .field("m_fMovementInterval", &FlrBehaviour::m_fMovementInterval)
            .field("m_fIgnoreBehaviourRange", &FlrBehaviour::m_fIgnoreBehaviourRange)
            .field("m_v3ObjToMoveToCurrPos", &FlrBehaviour::m_v3ObjToMoveToCurrPos)
            .field("m_MatGo", &FlrBehaviour::m_MatGo)
            .field("m_MatIdle", &FlrBehaviour::m_MatIdle);
    }

private:
    enum class Burst { None, BaseMove, SineMove, RandMove, OffsetMove };
    struct BurstState {
        Burst kind = Burst::None;
        float remaining = 0;
        float speed = 0;
    };

    void on_start() override;
    engine::Routine Movement(Burst pattern);
    // Bursts never overlap (each ends 0.05 s before the next pass), so the late-frame hook runs them
    // all: a follower allocates nothing per burst.
    void on_late_frame() override { burst_frame(); }
    void start_burst(Burst kind, float length);
    void burst_frame();
    void vSetMaterial(const engine::AssetPath& material);
    bool behaviours_enabled() const;

    BurstState burst_;
};

}  // namespace game
