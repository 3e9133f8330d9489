// The 22-piece picture puzzle: one loose piece at a time is presented (flown to "pPos" with a spin);
// when the presented piece lies over its slot it locks in with a sparkle and a punch of the slot,
// and a waiting piece drawn at random is presented next. When every piece is placed the named
// completion message goes to the jigsaw's own object. Dragging the piece is another tool's work.
//
// Piece tags: "1" presented, "2" placed, anything else waiting; piece i belongs in slot i.
#pragma once
#include <string>
#include <vector>

#include "audio/audio_source.h"
#include "core/engine.h"

namespace game {

class JigSaw : public engine::Component {
public:
    static constexpr int kPieces = 22;
    std::string CompleteionCallBack;

    int placed() const { return objCounter; }

    static void describe(engine::Describe<JigSaw>& d) {
        d.field("CompleteionCallBack", &JigSaw::CompleteionCallBack);
    }

private:
    void on_start() override;
    void on_frame() override;
    void place(int i);
    void postPieceAdjusting();
    engine::Routine starsAnim(engine::Ref<engine::GameObject> slot);
    engine::Routine delayed_play(engine::Ref<engine::AudioSource> source, double delay);

    std::vector<engine::Ref<engine::GameObject>> settledObjects, setUpObjects;
    int objCounter = 0;
    bool ready_ = false;  // the lists hold 22 pieces and 22 slots
};

}  // namespace game
