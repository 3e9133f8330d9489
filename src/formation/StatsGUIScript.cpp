/*
 * Gathers the panel's numbers and writes them as one column of text each period. Two routines
 * share m_CurrNumFrames: DoFPS raises it at the end of every frame, and DoStats takes the total
 * and zeroes it. The two call counters are raised through UpMoveCall and UpObsCall, and DoStats
 * zeroes them too.
 */
#include "formation/StatsGUIScript.h"

namespace game {

engine::Ref<StatsGUIScript> StatsGUIScript::m_DataInstance;

StatsGUIScript* StatsGUIScript::Instance(engine::Engine& engine) {
    // The stored panel belongs to whichever engine made it; another engine looks up its own.
    if (StatsGUIScript* stored = m_DataInstance.get(); stored && &stored->engine() == &engine) return stored;
    StatsGUIScript* found = engine.find_component<StatsGUIScript>();
    // A failed search leaves the stored reference as it was, so the next call searches again.
    if (found) m_DataInstance = found;
    return found;
}

void StatsGUIScript::on_start() {
    // The panel that starts last becomes the stored one.
    m_DataInstance = this;
    start_routine(DoStats());
    start_routine(DoFPS());
    if (StatTitleText)
        StatTitleText->text =
            "FPS ::\nAgents (L/F/T) ::\n(Ldr/Flr/Total)\nObstacles ::\nFormation Pos.s ::\nFormation Move "
            "Calls "
            "::\nFormation Obs Calls ::";
}

engine::Routine StatsGUIScript::DoFPS() {
    for (;;) {
        ++m_CurrNumFrames;
        co_await engine::end_of_frame();
    }
}

int StatsGUIScript::count_tagged(const char* tag) const {
    return static_cast<int>(engine().find_all_with_tag(tag).size());
}

// Rows must line up with the title text set in on_start. The doubled line break leaves an empty
// row beside "(Ldr/Flr/Total)": 2 leaders and 6 followers give "2 | 6 | 8", then a blank row, then
// the obstacles.
std::string StatsGUIScript::values_text() const {
    const std::string sp = SP, nl = NL;
    return std::to_string(m_iFPS) + nl + std::to_string(m_iAgentsLdrs) + sp + std::to_string(m_iAgentsFlrs) +
           sp + std::to_string(m_iAgentsLdrs + m_iAgentsFlrs) + nl + nl + std::to_string(m_iObss) + nl +
           std::to_string(m_iFors) + nl + std::to_string(m_iFormMoveCalls) + nl +
           std::to_string(m_iFormObsCalls);
}

engine::Routine StatsGUIScript::DoStats() {
    for (;;) {
        m_iAgentsLdrs = count_tagged("Leader");
        m_iAgentsFlrs = count_tagged("Follower");
        m_iObss = count_tagged("Obstacle");
        m_iFors = count_tagged("PosFor");
        m_iFPS = m_CurrNumFrames;
        m_CurrNumFrames = 0;
        if (StatsDataText) StatsDataText->text = values_text();
        // Zeroed only after the text is built, so a report shows the calls made since the one
        // before.
        m_iFormMoveCalls = 0;
        m_iFormObsCalls = 0;
        co_await engine::wait_seconds(m_fCheckInterval);
    }
}

}  // namespace game
