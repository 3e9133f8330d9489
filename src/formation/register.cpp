/*
 * Ties the kit's component types to the names scene data uses for them, and clears the one static
 * the kit resets between runs. The two functions are independent of each other.
 */
#include "formation/register.h"

#include "formation/AgentMain.h"
#include "formation/DemoTools.h"
#include "formation/FlrBehaviour.h"
#include "formation/FlrLockIntoForm.h"
#include "formation/GetObject.h"
#include "formation/GotoObject.h"
#include "formation/GroupNumber.h"
#include "formation/LdrCreate.h"
#include "formation/LdrDelObjWthnMagntd.h"
#include "formation/LdrFormationMovement.h"
#include "formation/NavMeshGet.h"
#include "formation/NavMeshGoto.h"
#include "formation/PositionObj.h"
#include "formation/StatsGUIScript.h"
#include "formation/TriggerReaction.h"

namespace game {

// The strings are separate from the class names: renaming a class must leave its string alone, or
// existing scene data no longer finds it. A new component needs its own line here.
void register_formation(engine::Registry& r) {
    r.add<LdrMain>("LdrMain");
    r.add<FlrMain>("FlrMain");
    r.add<LdrVirtualMain>("LdrVirtualMain");
    // PositionObj gets no entry of its own; its fields come in through d.base<PositionObj>() in
    // the describe of these two classes.
    r.add<PosForScript>("PosForScript");
    r.add<PosPatScript>("PosPatScript");
    r.add<GroupNumber>("GroupNumber");
    r.add<LdrCreate>("LdrCreate");
    r.add<LdrFormationMovement>("LdrFormationMovement");
    r.add<GetObject>("GetObject");
    r.add<GotoObject>("GotoObject");
    r.add<NavMeshGet>("NavMeshGet");
    r.add<NavMeshGoto>("NavMeshGoto");
    r.add<FlrBehaviour>("FlrBehaviour");
    r.add<FlrLockIntoForm>("FlrLockIntoForm");
    // The base class can be placed too, but its Pushback does nothing, so it checks tags without
    // moving the agent.
    r.add<TriggerReaction>("TriggerReaction");
    r.add<LdrTriggerReaction>("LdrTriggerReaction");
    r.add<FlrTriggerReaction>("FlrTriggerReaction");
    r.add<LdrDelObjWthnMagntd>("LdrDelObjWthnMagntd");
    r.add<StatsGUIScript>("StatsGUIScript");
    r.add<UserCreateObj>("UserCreateObj");
    r.add<UserDeleteObj>("UserDeleteObj");
    r.add<UserCamControl>("UserCamControl");
    r.add<CameraMove>("CameraMove");
    r.add<UserEditLdrPopup>("UserEditLdrPopup");
}

void reset_formation_statics() {
    // Drops the stored panel, so the next Instance call searches the scene afresh.
    StatsGUIScript::reset_statics();
}

}  // namespace game
