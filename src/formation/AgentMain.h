// The agents: leaders walk path points and carry a formation, followers claim and hold its slots,
// virtual leaders walk path points for a leader that follows them. An agent keeps its tunables and
// hands them to its companion components (search, goto, trigger reaction and the kind's own) once,
// before the first frame of any of them: whichever of them starts first runs the start-up, so the
// order of components on the object does not matter.
#pragma once
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/field_types.h"
#include "formation/formation_types.h"

namespace game {

class AgentMain : public engine::Component {
public:
    int m_iAgentGroupNum = -1;  // -1: no group
    float m_fSlowDist = 1;      // beyond this the agent moves at 1.5 x speed
    float m_fStopDist = 1;      // within this it stands; + 0.1 is the deletion or lock distance
    float m_fMoveSpeed = 3;     // units per second
    float m_fTurnSpeed = 10;    // turn weight per second
    std::string m_sTagToMoveTo = "PatPos";
    float m_fGetObjTimer = 1;  // search period, seconds
    float m_fGetMinDist = 1.5f;
    float m_fGetMaxDist = 100;
    std::vector<std::string> m_sTriggerStrings;
    float m_fTriggerPushBack = 1.5f;
    float m_fTriggerRotate = 45;  // degrees

    int AgntGroupNum() const { return m_iAgentGroupNum; }
    void AgntGroupNum(int value) { m_iAgentGroupNum = value; }

    virtual void FurtherSettings() {}
    // The start-up chain; runs once, from this component's start or a companion's, whichever is first.
    void vStartUp();

    template <class T>
    static void describe(engine::Describe<T>& d) {
        d.field("m_iAgentGroupNum", &AgentMain::m_iAgentGroupNum)
            .field("m_fSlowDist", &AgentMain::m_fSlowDist)
            .field("m_fStopDist", &AgentMain::m_fStopDist)
            .field("m_fMoveSpeed", &AgentMain::m_fMoveSpeed)
            .field("m_fTurnSpeed", &AgentMain::m_fTurnSpeed)
            .field("m_sTagToMoveTo", &AgentMain::m_sTagToMoveTo)
            .field("m_fGetObjTimer", &AgentMain::m_fGetObjTimer)
            .field("m_fGetMinDist", &AgentMain::m_fGetMinDist)
            .field("m_fGetMaxDist", &AgentMain::m_fGetMaxDist)
            .field("m_sTriggerStrings", &AgentMain::m_sTriggerStrings)
            .field("m_fTriggerPushBack", &AgentMain::m_fTriggerPushBack)
            .field("m_fTriggerRotate", &AgentMain::m_fTriggerRotate);
    }

protected:
    // The companion T on this object; a missing one is one warning and the caller skips its step.
    template <class T>
    T* companion(const char* missing) {
        T* c = get_component<T>();
        if (!c) warn_missing(missing);
        return c;
    }
    void warn_missing(const char* missing);

private:
    void on_start() override { vStartUp(); }
    bool started_up_ = false;
    std::vector<const char*> warned_missing_;  // each missing companion is reported once
};

// Runs the agent's start-up (if the object has an agent) before a companion's own start.
void start_up_agent(engine::GameObject& object);

class LdrMain : public AgentMain {
public:
    LdrBehaviourType m_eBehaviour = LdrBehaviourType::Normal;
    SpawnMethod m_eGenerationType = SpawnMethod::Block;
    engine::Vec2 m_v2GenSizePos{0, 0};      // x: columns to the right, y: rows in front
    engine::Vec2 m_v2GenSizeNeg{2, 2};      // x: columns to the left, y: rows behind
    engine::Vec2 m_v2GenSizeSpacing{5, 5};  // distance between columns, rows; world units
    engine::AssetPath m_goFormationPrefab;  // the slot template; must carry PosForScript
    float m_fObjBackToOriginTime = 5;
    float m_fResetPostFormTime = 3;
    float m_fObjDelTimer = 1;

    LdrBehaviourType eLdrBehType() const { return m_eBehaviour; }
    SpawnMethod eLdrGenType() const { return m_eGenerationType; }
    void eLdrGenType(SpawnMethod value) { m_eGenerationType = value; }
    int iLdrGenType() const { return static_cast<int>(m_eGenerationType); }
    void iLdrGenType(int value);
    const engine::AssetPath& FormationPrefab() const { return m_goFormationPrefab; }
    int GenXP() const { return truncate_count(m_v2GenSizePos.x); }
    int GenYP() const { return truncate_count(m_v2GenSizePos.y); }
    int GenXN() const { return truncate_count(m_v2GenSizeNeg.x); }
    int GenYN() const { return truncate_count(m_v2GenSizeNeg.y); }
    void GenXP(int v) { m_v2GenSizePos.x = static_cast<float>(v); }
    void GenYP(int v) { m_v2GenSizePos.y = static_cast<float>(v); }
    void GenXN(int v) { m_v2GenSizeNeg.x = static_cast<float>(v); }
    void GenYN(int v) { m_v2GenSizeNeg.y = static_cast<float>(v); }
    float GenXSpcng() const { return m_v2GenSizeSpacing.x; }
    float GenYSpcng() const { return m_v2GenSizeSpacing.y; }
    void GenXSpcng(float v) { m_v2GenSizeSpacing.x = v; }
    void GenYSpcng(float v) { m_v2GenSizeSpacing.y = v; }

    void FurtherSettings() override;
    void vRegenerate();

    static void describe(engine::Describe<LdrMain>& d) {
        d.base<AgentMain>();
        d.field("m_eBehaviour", &LdrMain::m_eBehaviour)
            .field("m_eGenerationType", &LdrMain::m_eGenerationType)
            .field("m_v2GenSizePos", &LdrMain::m_v2GenSizePos)
            .field("m_v2GenSizeNeg", &LdrMain::m_v2GenSizeNeg)
            .field("m_v2GenSizeSpacing", &LdrMain::m_v2GenSizeSpacing)
            .field("m_goFormationPrefab", &LdrMain::m_goFormationPrefab)
            .field("m_fObjBackToOriginTime", &LdrMain::m_fObjBackToOriginTime)
            .field("m_fResetPostFormTime", &LdrMain::m_fResetPostFormTime)
            .field("m_fObjDelTimer", &LdrMain::m_fObjDelTimer);
        d.op("vRegenerate", &LdrMain::vRegenerate);
    }

private:
    void generate_and_size();  // the formation and its post-formation grid from the current fields
};

class FlrMain : public AgentMain {
public:
    FlrBehaviourType m_eBehaviour = FlrBehaviourType::Normal;  // drawn at random while behaviours are on
    bool m_bEnableBehaviours = true;
    float m_fBehMoveInterval = 1;
    float m_fIgnoreBehRange = 4;
    float m_fRotateInterval = 1;

    FlrBehaviourType FlrBehType() const { return m_eBehaviour; }
    bool BehvrEnabled() const { return m_bEnableBehaviours; }
    void BehvrEnabled(bool value) { m_bEnableBehaviours = value; }
    void vSetGroup(int _num) { m_iAgentGroupNum = _num; }

    void FurtherSettings() override;

    static void describe(engine::Describe<FlrMain>& d) {
        d.base<AgentMain>();
        d.field("m_eBehaviour", &FlrMain::m_eBehaviour)
            .field("m_bEnableBehaviours", &FlrMain::m_bEnableBehaviours)
            .field("m_fBehMoveInterval", &FlrMain::m_fBehMoveInterval)
            .field("m_fIgnoreBehRange", &FlrMain::m_fIgnoreBehRange)
            .field("m_fRotateInterval", &FlrMain::m_fRotateInterval);
        d.op("vSetGroup", &FlrMain::vSetGroup);
    }
};

class LdrVirtualMain : public AgentMain {
public:
    float m_fObjDelTimer = 1;
    bool m_bHasLeaderFollowing = false;  // a virtual leader takes at most one leader, for good

    bool HasVirtualLeader() const { return m_bHasLeaderFollowing; }
    void HasVirtualLeader(bool value) { m_bHasLeaderFollowing = value; }

    void FurtherSettings() override;

    static void describe(engine::Describe<LdrVirtualMain>& d) {
        d.base<AgentMain>();
        d.field("m_fObjDelTimer", &LdrVirtualMain::m_fObjDelTimer)
            .field("m_bHasLeaderFollowing", &LdrVirtualMain::m_bHasLeaderFollowing);
    }
};

}  // namespace game
