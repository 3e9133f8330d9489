/*
 * Copies an agent's tunables into its companion components and builds or rebuilds a leader's
 * formation. Start-up enters through vStartUp, which sets the companions that all agents share and
 * then calls the virtual FurtherSettings for the agent's own kind. Companions get values, not
 * links, so a field changed later has no effect on them until something passes it on again, as
 * vRegenerate does for the formation.
 */
#include "formation/AgentMain.h"

#include <string_view>

#include "formation/FlrBehaviour.h"
#include "formation/FlrLockIntoForm.h"
#include "formation/GetObject.h"
#include "formation/GotoObject.h"
#include "formation/LdrCreate.h"
#include "formation/LdrDelObjWthnMagntd.h"
#include "formation/LdrFormationMovement.h"
#include "formation/TriggerReaction.h"
#include "scene/scene_manager.h"

namespace game {

void start_up_agent(engine::GameObject& object) {
    if (auto* agent = object.get_component<AgentMain>()) agent->vStartUp();
}

void AgentMain::warn_missing(const char* missing) {
    // Compared as text, since equal literals need not share an address. The list keeps the raw
    // pointers, so callers must pass strings that outlive the agent.
    for (const char* known : warned_missing_)
        if (std::string_view(known) == missing) return;
    warned_missing_.push_back(missing);
    log().warning("\"" + object().name() + "\" " + type_name() + ": no " + missing +
                  " on the object, so that part of the agent's set-up is skipped");
}

void AgentMain::vStartUp() {
    if (started_up_) return;
    // Set before the work, so a call that arrives during the set-up returns at once.
    started_up_ = true;
    if (auto* get = companion<GetObject>("GetObject"))
        get->SetSettings(m_fGetObjTimer, m_sTagToMoveTo, m_fGetMinDist, m_fGetMaxDist);
    if (auto* go = companion<GotoObject>("GotoObject"))
        go->SetSettings(m_fMoveSpeed, m_fTurnSpeed, m_fStopDist, m_fSlowDist);
    if (auto* react = companion<TriggerReaction>("TriggerReaction"))
        react->SetSettings(m_sTriggerStrings, m_fTriggerPushBack, m_fTriggerRotate);
    FurtherSettings();
}

void LdrMain::iLdrGenType(int value) {
    // Checked before the cast; a value such as 4 is logged and the previous method stays.
    if (value >= 0 && value <= 3) {
        m_eGenerationType = static_cast<SpawnMethod>(value);
        return;
    }
    log().error("FLAG: iLdrGenType was given an invalid SpawnMethod int: " + std::to_string(value));
}

void LdrMain::FurtherSettings() {
    // The template must reach LdrCreate before generate_and_size builds from it. An empty path
    // passes null.
    if (auto* create = companion<LdrCreate>("LdrCreate")) {
        engine::GameObject* slot_template = nullptr;
        if (!m_goFormationPrefab.empty())
            slot_template = engine().service<engine::SceneManager>().load_template(m_goFormationPrefab.path);
        create->SetPrefab(slot_template);
    }
    generate_and_size();
    // The margin puts the stopping point inside the deletion range: an agent that halts at 1 is
    // within 1.1.
    if (auto* del = companion<LdrDelObjWthnMagntd>("LdrDelObjWthnMagntd"))
        del->SetSettings(m_fStopDist + 0.1f, m_fObjDelTimer);
    // Plain get_component, because vStartUp has already warned about a missing GetObject.
    if (auto* get = get_component<GetObject>()) {
        if (m_eBehaviour == LdrBehaviourType::Virtual)
            get->SetType(AgentType::VirtualLeader);
        else if (m_eBehaviour == LdrBehaviourType::Normal)
            get->SetType(AgentType::Leader);
    }
}

void LdrMain::generate_and_size() {
    // With the default sizes LdrCreate gets 0, 2, 0, 2 and the movement grid 0, 0, 2, 2.
    const int xP = GenXP(), xN = GenXN(), yP = GenYP(), yN = GenYN();
    if (auto* create = companion<LdrCreate>("LdrCreate"))
        create->vGenerateFormation(m_eGenerationType, xP, xN, yP, yN, m_v2GenSizeSpacing.x,
                                   m_v2GenSizeSpacing.y);
    // The grid takes rows before columns.
    if (auto* movement = companion<LdrFormationMovement>("LdrFormationMovement"))
        movement->SetSettings(yP, xP, yN, xN, m_fObjBackToOriginTime, m_fResetPostFormTime);
}

void LdrMain::vRegenerate() {
    // The old slots are cleared before new ones are made. The template is not loaded again, so a
    // changed prefab path is not picked up here.
    if (auto* create = companion<LdrCreate>("LdrCreate")) create->vClearFormation();
    generate_and_size();
}

void FlrMain::FurtherSettings() {
    // While behaviours are enabled, this draw replaces the scene's m_eBehaviour. It happens once,
    // during start-up.
    if (m_bEnableBehaviours) m_eBehaviour = static_cast<FlrBehaviourType>(engine().random().range_int(1, 4));
    if (auto* behaviour = companion<FlrBehaviour>("FlrBehaviour")) {
        behaviour->m_fMovementInterval = m_fBehMoveInterval;
        behaviour->m_fIgnoreBehaviourRange = m_fIgnoreBehRange;
    }
    if (auto* lock = companion<FlrLockIntoForm>("FlrLockIntoForm")) {
        lock->m_fCheckTimer = m_fRotateInterval;
        lock->m_fMinMagnitude = m_fStopDist + 0.1f;
    }
    if (auto* get = get_component<GetObject>()) get->SetType(AgentType::Follower);
}

void LdrVirtualMain::FurtherSettings() {
    if (auto* del = companion<LdrDelObjWthnMagntd>("LdrDelObjWthnMagntd"))
        del->SetSettings(m_fStopDist + 0.1f, m_fObjDelTimer);
    // The same type as a Normal LdrMain; VirtualLeader is given to an LdrMain whose behaviour is
    // Virtual.
    if (auto* get = get_component<GetObject>()) get->SetType(AgentType::Leader);
}

}  // namespace game
