// The agent's target search: every period, while the agent has no target, it collects the objects
// with the target tag that its search type may claim, examines one of them per frame and claims the
// nearest inside the distance band (ties go to the earlier candidate).
#pragma once
#include <string>
#include <vector>

#include "core/engine.h"
#include "formation/formation_types.h"

namespace game {

class GetObject : public engine::Component {
public:
    void SetType(AgentType type) { m_eGetObjType = type; }
    AgentType GetType() const { return m_eGetObjType; }
    engine::GameObject* ObjFound() const { return m_ObjectFound.get(); }

    void SetSettings(float _checkTimer, const std::string& _tagTofind, float _minGetDis, float _maxGetDis);
    std::vector<engine::Ref<engine::GameObject>> ReturnUnlockedObjects() const;

    float CheckTimer() const { return m_fCheckObjFoundTimer; }
    const std::string& TagToGet() const { return m_sTagToGet; }
    float MinimumGetDistance() const { return m_fMinimumGetDistance; }
    float MaximumGetDistance() const { return m_fMaximumGetDistance; }

    template <class T>
    static void describe(engine::Describe<T>& d) {
        d.field("m_eGetObjType", &GetObject::m_eGetObjType)
            .field("m_ObjectFound", &GetObject::m_ObjectFound)
            .field("m_fCheckObjFoundTimer", &GetObject::m_fCheckObjFoundTimer)
            .field("m_sTagToGet", &GetObject::m_sTagToGet)
            .field("m_fMinimumGetDistance", &GetObject::m_fMinimumGetDistance)
            .field("m_fMaximumGetDistance", &GetObject::m_fMaximumGetDistance);
    }

protected:
    void on_start() override;
    engine::Routine CheckObjFound();
    engine::Routine FindClosestObj(std::vector<engine::Ref<engine::GameObject>> _objsToCheck);

    AgentType m_eGetObjType = AgentType::Leader;
    engine::Ref<engine::GameObject> m_ObjectFound;
    float m_fCheckObjFoundTimer = 3;
    std::string m_sTagToGet;
    float m_fMinimumGetDistance = 1;
    float m_fMaximumGetDistance = 100;

private:
    bool accepts(const engine::GameObject& candidate) const;
    bool claim(engine::GameObject& target);
    static bool still_free(const engine::Ref<engine::GameObject>& candidate);
};

}  // namespace game
