// Debug scene switcher: number keys load scenes by build index.
#pragma once
#include "core/engine.h"

namespace game {

class ReloadLvl : public engine::Component {
private:
    void on_frame() override;
};

}  // namespace game
