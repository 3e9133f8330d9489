// First-run defaults: on the first start every lock flag reads locked and the music is on. It runs
// before the first frame of the scene holding it, which must come before any reader of the flags.
#pragma once
#include "core/engine.h"

namespace game {

class LockInApps : public engine::Component {
private:
    void on_start() override;
};

}  // namespace game
