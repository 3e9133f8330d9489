// The demo's statistics panel: frame rate, agents, obstacles, formation slots and how often slots
// were displaced in the last period. It is also where LdrFormationMovement reports displacements.
#pragma once
#include "core/engine.h"
#include "ui/widgets.h"

namespace game {

class StatsGUIScript : public engine::Component {
public:
    static constexpr const char* NL = "\n";
    static constexpr const char* SP = " | ";

    float m_fCheckInterval = 1;  // report period, seconds
    engine::Ref<engine::Text> StatTitleText;
    engine::Ref<engine::Text> StatsDataText;
    int m_iFPS = 0;
    int m_CurrNumFrames = 0;
    int m_iAgentsLdrs = 0, m_iAgentsFlrs = 0, m_iObss = 0, m_iFors = 0;
    int m_iFormMoveCalls = 0, m_iFormObsCalls = 0;

    // The panel of this engine's scene: the stored one, else the first found (then stored); null
    // when the scene has none.
    static StatsGUIScript* Instance(engine::Engine& engine);

    void UpMoveCall() { ++m_iFormMoveCalls; }
    void UpObsCall() { ++m_iFormObsCalls; }
    // The values column as it is written to StatsDataText.
    std::string values_text() const;

    // Forgets the instance found in an earlier run (see ironwing::reset_statics).
    static void reset_statics() { m_DataInstance = {}; }

    static void describe(engine::Describe<StatsGUIScript>& d) {
        d.field("m_fCheckInterval", &StatsGUIScript::m_fCheckInterval)
            .field("StatTitleText", &StatsGUIScript::StatTitleText)
            .field("StatsDataText", &StatsGUIScript::StatsDataText)
            .field("m_iFPS", &StatsGUIScript::m_iFPS)
            .field("m_CurrNumFrames", &StatsGUIScript::m_CurrNumFrames)
            .field("m_iAgentsLdrs", &StatsGUIScript::m_iAgentsLdrs)
            .field("m_iAgentsFlrs", &StatsGUIScript::m_iAgentsFlrs)
            .field("m_iObss", &StatsGUIScript::m_iObss)
            .field("m_iFors", &StatsGUIScript::m_iFors)
            .field("m_iFormMoveCalls", &StatsGUIScript::m_iFormMoveCalls)
            .field("m_iFormObsCalls", &StatsGUIScript::m_iFormObsCalls);
        d.op("UpMoveCall", &StatsGUIScript::UpMoveCall).op("UpObsCall", &StatsGUIScript::UpObsCall);
    }

private:
    void on_start() override;
    engine::Routine DoStats();
    engine::Routine DoFPS();
    int count_tagged(const char* tag) const;

    static engine::Ref<StatsGUIScript> m_DataInstance;
};

}  // namespace game
