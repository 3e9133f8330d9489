// A dialog whose close button hides its contents: every child goes inactive, the dialog object
// itself stays as it is.
#pragma once
#include "core/engine.h"

namespace game {

class Inventory : public engine::Component {
public:
    void Close_Dialog();

    static void describe(engine::Describe<Inventory>& d) { d.op("Close_Dialog", &Inventory::Close_Dialog); }
};

}  // namespace game
