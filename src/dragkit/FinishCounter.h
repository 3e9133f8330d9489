// The sample mini-games' own scene logic: the kit's tools report each finished sprite or the
// finished puzzle with a named message, and a tool that sends none (the syringe) is watched for the
// tag it ends with; this counts them and, when `needed` have come, shows the "well done" panel once.
// It names what finished in the log, so a run can be followed.
#pragma once
#include <string>

#include "core/engine.h"

namespace game {

class FinishCounter : public engine::Component {
public:
    int needed = 1;                         // how many reports finish the mini-game
    engine::Ref<engine::GameObject> panel;  // activated when the last one comes
    engine::Ref<engine::GameObject> watch;  // counts once as finished when it carries `watchTag`
    std::string watchTag;

    // Any message name the scene binds to it; the argument is what finished, when the tool sends it.
    void Finished(engine::Ref<engine::GameObject> what);
    int count() const { return count_; }

    static void describe(engine::Describe<FinishCounter>& d);

private:
    void on_frame() override;
    int count_ = 0;
    bool watched_ = false;
};

}  // namespace game
