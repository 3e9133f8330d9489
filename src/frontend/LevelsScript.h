// The level selection of the twelve fixed level scenes: button k loads "Level<k>" behind the child
// "loading"; buttons 2 to 10 also leave the score seed "levelscore" = k - 1 for the level's score text.
#pragma once
#include <cstdint>
#include <vector>

#include "core/engine.h"

namespace game {

class LevelsScript : public engine::Component {
public:
    static constexpr int kLevelCount = 12;

    std::vector<engine::Ref<engine::GameObject>> levels;  // scene-set: the level buttons, in order
    int32_t b = 0;

    void lvl1() { load(1); }
    void lvl2() { load(2); }
    void lvl3() { load(3); }
    void lvl4() { load(4); }
    void lvl5() { load(5); }
    void lvl6() { load(6); }
    void lvl7() { load(7); }
    void lvl8() { load(8); }
    void lvl9() { load(9); }
    void lvl10() { load(10); }
    void lvl11() { load(11); }
    void lvl12() { load(12); }
    void back();

    static void describe(engine::Describe<LevelsScript>& d);

private:
    void on_start() override;
    void on_frame() override;
    void load(int level);
};

}  // namespace game
