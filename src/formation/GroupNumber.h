// Editing tool: on request, gives a leader an even formation sized for a number of followers and
// rebuilds it.
#pragma once
#include "core/engine.h"
#include "formation/formation_types.h"

namespace game {

class LdrMain;

class GroupNumber : public engine::Component {
public:
    engine::Ref<LdrMain> goLeaderToEdit;
    int iNumberOfFollowers = 10;
    SpawnMethod eMethod = SpawnMethod::Block;
    bool bRecreate = false;

    static void describe(engine::Describe<GroupNumber>& d) {
        d.field("goLeaderToEdit", &GroupNumber::goLeaderToEdit)
            .field("iNumberOfFollowers", &GroupNumber::iNumberOfFollowers)
            .field("eMethod", &GroupNumber::eMethod)
            .field("bRecreate", &GroupNumber::bRecreate);
    }

private:
    void on_frame() override;
};

}  // namespace game
