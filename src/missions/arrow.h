// A guide arrow: turns every frame to look at its target.
#pragma once
#include "core/engine.h"

namespace game {

class arrow : public engine::Component {
public:
    engine::Ref<engine::GameObject> targit;  // scene-set: what the arrow points at

    static void describe(engine::Describe<arrow>& d) { d.field("targit", &arrow::targit); }

private:
    void on_frame() override;
};

}  // namespace game
