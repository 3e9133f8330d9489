#include "formation/GroupNumber.h"

#include "formation/AgentMain.h"

namespace game {

void GroupNumber::on_frame() {
    if (!bRecreate) return;
    // Cleared before the leader is touched: one request rebuilds once, even if the rebuild fails.
    bRecreate = false;
    const int n = iNumberOfFollowers / 2;
    LdrMain& leader = *goLeaderToEdit;
    leader.GenXP(n);
    leader.GenXN(n);
    leader.GenYP(n);
    leader.GenYN(n);
    leader.eLdrGenType(eMethod);
    leader.vRegenerate();
}

}  // namespace game
