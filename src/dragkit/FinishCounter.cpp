#include "dragkit/FinishCounter.h"

#include <string>

namespace game {

void FinishCounter::describe(engine::Describe<FinishCounter>& d) {
    d.field("needed", &FinishCounter::needed).field("panel", &FinishCounter::panel);
    d.op("Finished", &FinishCounter::Finished);
}

void FinishCounter::Finished(engine::Ref<engine::GameObject> what) {
    ++count_;
    const std::string name = what ? " (" + what->name() + ")" : "";
    log().info("finished " + std::to_string(count_) + " of " + std::to_string(needed) + name);
    if (count_ != needed) return;
    log().info("well done");
    if (panel) panel->set_active(true);
}

}  // namespace game
