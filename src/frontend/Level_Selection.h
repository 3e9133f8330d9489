// The level selection of the alternative family ("Level_Selection"): levels whose stored lock flag
// reads open lose their padlock "Lock<N>" and get their touch area back, the button container slides
// in, and a pressed level button (a toolkit item tagged with its level number) loads "Level<N>".
#pragma once
#include "core/engine.h"
#include "sprite2d/ui_item.h"

namespace game {

class Level_Selection : public engine::Component {
public:
    static constexpr int kFirstLockable = 2, kLastLockable = 10;

    void Select_Level(engine::Ref<engine::UIItem> item);
    void Goto_MainMenu();

    static void describe(engine::Describe<Level_Selection>& d);

private:
    void on_start() override;
    engine::Routine opening();
    engine::Routine select(engine::Ref<engine::UIItem> item);
    void unlock(int level);
};

}  // namespace game
