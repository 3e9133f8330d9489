// Shows the score derived from the stored seed "levelscore".
#pragma once
#include <cstdint>

#include "core/engine.h"
#include "ui/widgets.h"

namespace game {

class coinstext : public engine::Component {
public:
    engine::Ref<engine::Text> totlescoretxt;  // scene-set
    int32_t currentscore = 0;                 // the scene-set value stays unless the seed is 1..9

    static void describe(engine::Describe<coinstext>& d) {
        d.field("totlescoretxt", &coinstext::totlescoretxt).field("currentscore", &coinstext::currentscore);
    }

private:
    void on_start() override;
    void on_frame() override;
};

}  // namespace game
