/*
 * Returns one function-local static, constructed once even if first calls race.
 */
#include "frontend/GameManager.h"

namespace game {

GameManager& GameManager::Instance() {
    static GameManager instance;
    return instance;
}

}  // namespace game
