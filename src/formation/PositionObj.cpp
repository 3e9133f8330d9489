/*
 * Answers trigger contacts on the places agents head for. A touched place first needs its
 * toucher's tag in m_sTagsToCheck; then a path point destroys itself, while a slot hands itself to
 * its leader's LdrFormationMovement. Locking is separate: it sets the flag and swaps the material,
 * and neither contact handler reads it.
 */
#include "formation/PositionObj.h"

#include <algorithm>

#include "camera/renderer.h"
#include "formation/LdrFormationMovement.h"
#include "physics/collider.h"

namespace game {

void PositionObj::on_start() {
    if (m_PositionType == PosType::Unset)
        log().warning("FLAG: A PositionObj has an unset type: Unset, " + object().name());
}

void PositionObj::vDelete() {
    engine().destroy(object());
}

void PositionObj::vSetLock(bool _value) {
    m_bLocked = _value;
    const engine::AssetPath& material = _value ? m_MatLck : m_MatOpn;
    // With no path for the new state the renderer keeps its old look, though m_bLocked has already
    // changed.
    if (material.empty()) return;
    if (auto* renderer = get_component<engine::Renderer>()) renderer->set_material(material.path);
}

void PositionObj::OnTrigCheckTrue(engine::Collider&) {}

bool PositionObj::reacts_to(const engine::GameObject& other) const {
    // Tags must match exactly, and an empty list matches nothing.
    return std::find(m_sTagsToCheck.begin(), m_sTagsToCheck.end(), other.tag()) != m_sTagsToCheck.end();
}

void PosForScript::vSetValues(int x, int y, int _groupNum) {
    m_GroupNum = _groupNum;
    m_v2OriginalForPos = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}

void PosForScript::OnTrigCheckTrue(engine::Collider& _othercoll) {
    // A slot keeps its leader, so the lookup is done once (again only if that leader is gone).
    if (!movement_) movement_ = object().get_component_in_parent<LdrFormationMovement>();
    LdrFormationMovement* movement = movement_.get();
    // Tested before the tag, so a slot without a leader warns on contact with any object.
    if (!movement) {
        log().warning("FLAG: Object with PosForScript cannot find FormationMovement component on parent: " +
                      object().name());
        return;
    }
    if (!reacts_to(_othercoll.object())) return;
    // The first listed contact passes false, later ones true, until bAskedToMove(false) clears the
    // flag.
    if (!m_AskMoveOnce) {
        m_AskMoveOnce = true;
        movement->EnterNewObjToMove(object(), false);
    } else {
        movement->EnterNewObjToMove(object(), true);
    }
}

void PosPatScript::OnTrigCheckTrue(engine::Collider& _othercoll) {
    if (reacts_to(_othercoll.object())) vDelete();
}

}  // namespace game
