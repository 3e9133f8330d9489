// The fighter's death watcher: keeps the game running at full speed (it writes the time scale every
// frame, as the mission controller does) and notes in the log while the fighter is down.
#pragma once
#include "core/engine.h"

namespace game {

class deadplayer : public engine::Component {
public:
    static void describe(engine::Describe<deadplayer>&) {}

private:
    void on_frame() override;
};

}  // namespace game
