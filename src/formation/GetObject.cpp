/*
 * Finds an agent a target and marks it as taken. CheckObjFound polls while m_ObjectFound is empty,
 * ReturnUnlockedObjects filters the tagged objects through accepts, and FindClosestObj compares
 * their distances over several frames. Because other agents can take a candidate during those
 * frames, claim tests the target again before locking it, and a refusal sends the search back over
 * the candidates that are left. Claiming can also give an agent without a group the group of its
 * target.
 */
#include "formation/GetObject.h"

#include "formation/AgentMain.h"
#include "formation/LdrCreate.h"
#include "formation/PositionObj.h"

namespace game {

// Each setting is checked separately, and a rejected one keeps its previous value while the others
// still apply. Zero passes for the timer and the distances.
void GetObject::SetSettings(float _checkTimer, const std::string& _tagTofind, float _minGetDis,
                            float _maxGetDis) {
    const std::string flag = "FLAG: A GetObject was given an invalid value: ";
    if (_checkTimer < 0)
        log().warning(flag + flag_number(_checkTimer) + " Check Timer, " + object().name());
    else
        m_fCheckObjFoundTimer = _checkTimer;
    if (_tagTofind.empty())
        log().warning(flag + _tagTofind + " Tag to find, " + object().name());
    else
        m_sTagToGet = _tagTofind;
    // The two distances stand or fall together: with 5 and -1, neither is stored.
    if (_minGetDis < 0 || _maxGetDis < 0) {
        log().warning(flag + flag_number(_minGetDis) + " Min Dist., " + flag_number(_maxGetDis) +
                      " Max Dist., " + object().name());
    } else {
        m_fMinimumGetDistance = _minGetDis;
        m_fMaximumGetDistance = _maxGetDis;
    }
}

void GetObject::on_start() {
    start_up_agent(object());
    start_routine(CheckObjFound());
}

engine::Routine GetObject::CheckObjFound() {
    for (;;) {
        // A new search starts on every pass without a target, even while an earlier one still runs;
        // one over no candidates would end at once, so it is not started at all.
        if (!m_ObjectFound)
            if (auto candidates = ReturnUnlockedObjects(); !candidates.empty())
                start_routine(FindClosestObj(std::move(candidates)));
        co_await engine::wait_seconds(m_fCheckObjFoundTimer);
    }
}

namespace {
// -1 stands for having no group, and an agent without an AgentMain is treated the same way.
int own_group(const engine::GameObject& agent) {
    const auto* main = agent.get_component<AgentMain>();
    return main ? main->AgntGroupNum() : -1;
}
}  // namespace

// The wildcard sits on different sides. A leader of group 2 accepts free path points of group 2 or
// -1, but a leader of group -1 accepts only those of -1. A follower or virtual leader of group -1
// accepts a candidate of any group.
bool GetObject::accepts(const engine::GameObject& candidate) const {
    const int group = own_group(object());
    switch (m_eGetObjType) {
        case AgentType::Leader: {
            const auto* place = candidate.get_component<PositionObj>();
            return place && !place->IsLocked() && place->Type() == PosType::Path &&
                   (place->GroupNum() == group || place->GroupNum() == -1);
        }
        case AgentType::Follower: {
            const auto* place = candidate.get_component<PositionObj>();
            return place && !place->IsLocked() && place->Type() == PosType::Formation &&
                   (place->GroupNum() == group || group == -1);
        }
        case AgentType::VirtualLeader: {
            const auto* pacer = candidate.get_component<LdrVirtualMain>();
            return pacer && !pacer->HasVirtualLeader() && (pacer->AgntGroupNum() == group || group == -1);
        }
    }
    return false;  // a search type outside the members accepts nothing
}

std::vector<engine::Ref<engine::GameObject>> GetObject::ReturnUnlockedObjects() const {
    std::vector<engine::Ref<engine::GameObject>> out;
    if (m_sTagToGet.empty()) return out;
    for (engine::GameObject* candidate : engine().find_all_with_tag(m_sTagToGet))
        if (accepts(*candidate)) out.emplace_back(candidate);
    return out;
}

// Type and group are not tested again, because the list has already passed accepts; only the locks
// are looked at.
bool GetObject::still_free(const engine::Ref<engine::GameObject>& candidate) {
    if (!candidate) return false;
    if (const auto* place = candidate->get_component<PositionObj>()) return !place->IsLocked();
    if (const auto* pacer = candidate->get_component<LdrVirtualMain>()) return !pacer->HasVirtualLeader();
    return true;
}

// The list is taken by value so that it lives in the coroutine's own frame. A reference would
// dangle once the caller's local list is gone.
engine::Routine GetObject::FindClosestObj(std::vector<engine::Ref<engine::GameObject>> _objsToCheck) {
    for (;;) {
        if (_objsToCheck.empty()) co_return;
        // The position is sampled once per round, so all candidates are measured from the same
        // point even if the agent moves meanwhile.
        const engine::Vec3 p = object().position();
        float best = m_fMaximumGetDistance;
        size_t best_index = 0;
        for (size_t i = 0; i < _objsToCheck.size(); ++i) {
            // The first candidate is examined at once and each later one a frame after the
            // previous, so five candidates need four waits.
            if (i > 0) co_await engine::end_of_frame();
            const engine::Ref<engine::GameObject>& candidate = _objsToCheck[i];
            if (!candidate) continue;  // destroyed while the search looked at others
            const float d = engine::Vec3::distance(p, candidate->position());
            // Both comparisons are strict. With distances 40, 12 and 12 and the default limits,
            // best goes from 100 to 40 to 12, and the second 12 does not replace the first.
            if (d < best && d > m_fMinimumGetDistance) {
                best = d;
                best_index = i;
            }
        }
        engine::GameObject* target = _objsToCheck[best_index].get();
        // The chosen object may have been destroyed in a later frame of the same round.
        if (!target) co_return;
        m_ObjectFound = target;
        if (claim(*target)) co_return;
        // Someone claimed it first: search again at once over what of this list is still free.
        m_ObjectFound = nullptr;
        std::vector<engine::Ref<engine::GameObject>> free;
        // A place whose lock refused the claim is dropped here, so the next round does not choose
        // it again.
        for (auto& candidate : _objsToCheck)
            if (still_free(candidate)) free.push_back(candidate);
        _objsToCheck = std::move(free);
    }
}

// False when the target was claimed by someone else in the meantime.
bool GetObject::claim(engine::GameObject& target) {
    // The test and the marking below happen in one plain call, with no co_await between them where
    // this routine could be suspended.
    auto* place = target.get_component<PositionObj>();
    if (place && place->IsLocked()) return false;
    auto* pacer = target.get_component<LdrVirtualMain>();
    if (!(place && place->IsLocked()) && pacer && pacer->HasVirtualLeader()) return false;
    auto* agent = get_component<AgentMain>();
    switch (m_eGetObjType) {
        case AgentType::VirtualLeader:
            if (!pacer) break;
            // The group is adopted before UpdatePositions runs, so that call already finds the
            // agent in its new group.
            if (agent && agent->AgntGroupNum() == -1) agent->AgntGroupNum(pacer->AgntGroupNum());
            if (auto* create = get_component<LdrCreate>()) create->UpdatePositions();
            pacer->HasVirtualLeader(true);
            break;
        case AgentType::Follower:
            if (!place) break;
            // A follower of group -1 that takes a slot of group 3 becomes group 3, and accepts
            // then limits its later searches to slots of that group.
            if (agent && agent->AgntGroupNum() == -1)
                if (auto* slot = target.get_component<PosForScript>()) agent->AgntGroupNum(slot->GroupNum());
            place->vSetLock(true);
            break;
        case AgentType::Leader:
            // A leader keeps its own group, even when the path point's group is -1.
            if (place) place->vSetLock(true);
            break;
    }
    return true;
}

}  // namespace game
