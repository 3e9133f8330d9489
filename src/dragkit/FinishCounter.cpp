/*
 * Counts finish reports from two sources, the bound message and a per-frame tag check on `watch`,
 * both of which go through Finished().
 */
#include "dragkit/FinishCounter.h"

#include <string>

namespace game {

void FinishCounter::describe(engine::Describe<FinishCounter>& d) {
    d.field("needed", &FinishCounter::needed).field("panel", &FinishCounter::panel);
    d.field("watch", &FinishCounter::watch).field("watchTag", &FinishCounter::watchTag);
    d.op("Finished", &FinishCounter::Finished);
}

void FinishCounter::on_frame() {
    if (watched_ || !watch || watchTag.empty() || !watch->compare_tag(watchTag)) return;
    // Set before reporting, because the tag stays on and would otherwise count again on later
    // frames.
    watched_ = true;
    Finished(watch);
}

void FinishCounter::Finished(engine::Ref<engine::GameObject> what) {
    ++count_;
    const std::string name = what ? " (" + what->name() + ")" : "";
    log().info("finished " + std::to_string(count_) + " of " + std::to_string(needed) + name);
    // Equality shows the panel once: with `needed` 2, reports 1 and 3 both return here.
    if (count_ != needed) return;
    log().info("well done");
    if (panel) panel->set_active(true);
}

}  // namespace game
