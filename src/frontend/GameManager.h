// The player's choices carried from one scene to the next: one shared instance, made on first use and
// kept for the whole run (it belongs to no scene).
#pragma once
#include <cstdint>

#include "core/object.h"
#include "core/ref.h"

namespace game {

class GameManager {
public:
    static GameManager& Instance();

    bool car_park = false;
    engine::Ref<engine::GameObject> car;
    int32_t selected_Car = 1;
    int32_t selected_Level = 0;
    int32_t selected_Controll = 0;
};

}  // namespace game
