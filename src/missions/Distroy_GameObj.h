// Sits on a child of a character; once the character has lost its animator (it went down), the
// character is destroyed 3 seconds later.
#pragma once
#include "core/engine.h"

namespace game {

class Distroy_GameObj : public engine::Component {
public:
    void distroy_Gm();

    static void describe(engine::Describe<Distroy_GameObj>& d) {
        d.op("distroy_Gm", &Distroy_GameObj::distroy_Gm);
    }

private:
    void on_frame() override;
    bool scheduled_ = false;  // the destruction is counted from the first frame without an animator
};

}  // namespace game
