// The dress-up sample's own scene logic: listens to the dialog's sprite buttons and dresses the doll
// with the item whose number a button reports on release (child n - 1 of `outfits`), reporting each
// item the first time it is put on.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "dragkit/dialog_controls.h"

namespace game {

class DressupPicker : public engine::Component {
public:
    std::vector<engine::Ref<Dialogbtn>> buttons;
    engine::Ref<engine::GameObject> outfits;
    engine::Ref<engine::GameObject> targetObject;  // receives `actionName` for each new item
    std::string actionName;

    void pick(int item);

    static void describe(engine::Describe<DressupPicker>& d);

private:
    void on_start() override;
    std::set<int> worn_;
};

}  // namespace game
