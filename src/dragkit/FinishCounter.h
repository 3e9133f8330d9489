// The sample mini-games' own scene logic: the kit's tools report each finished sprite, placed piece
// or filled syringe with a named message; this counts them and, when `needed` have come, shows the
// "well done" panel once. It names what finished in the log, so a run can be followed.
#pragma once
#include "core/engine.h"

namespace game {

class FinishCounter : public engine::Component {
public:
    int needed = 1;                       // how many reports finish the mini-game
    engine::Ref<engine::GameObject> panel;  // activated when the last one comes

    // Any message name the scene binds to it; the argument is what finished, when the tool sends it.
    void Finished(engine::Ref<engine::GameObject> what);
    int count() const { return count_; }

    static void describe(engine::Describe<FinishCounter>& d);

private:
    int count_ = 0;
};

}  // namespace game
