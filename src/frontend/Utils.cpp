/*
 * Gathers static helpers that work on the engine passed in and keep nothing themselves. The
 * position helpers scale a layout coordinate by the screen's width or height. The unlock entry
 * points hand their key lists to one local function that writes to the settings store, and
 * unlock_All() runs them all.
 */
#include "frontend/Utils.h"

#include <initializer_list>

#include "core/engine.h"
#include "frontend/AppConstants.h"
#include "input/input.h"
#include "settings/stored_settings.h"
#include "tween/tween.h"

namespace game {

namespace {
constexpr float kReferenceWidth = 480, kReferenceHeight = 800;

// Lock flags read true for locked, so opening an item means storing false. A key is written
// whether or not it was stored before, and repeating a call changes nothing.
void unlock(engine::Engine& engine, std::initializer_list<const char*> keys) {
    auto& store = engine.service<engine::StoredSettings>();
    for (const char* key : keys) store.set_bool(key, false);
}
}  // namespace

// Kept in the layout's own steps (a fraction of the reference, as a percentage, then of the screen)
// so the results match the positions designers measured to the pixel.
float Utils::getX(engine::Engine& engine, float value) {
    // Evaluated left to right in float: 240 on a 1080-pixel-wide screen gives 0.5, then 50, then
    // 0.5, then 540. Dropping the factor 100 could change the last bits of the result. Values
    // outside 0 to 480 are not clamped and land off the screen.
    return value / kReferenceWidth * 100 / 100 * static_cast<float>(engine.app().screen_width());
}
float Utils::percX(engine::Engine& engine, float value) {
    return getX(engine, value);
}
float Utils::getY(engine::Engine& engine, float value) {
    // Height is scaled apart from width, so a screen of another shape than 480 by 800 stretches
    // the layout: 200 on a height of 1920 gives 480.
    return value / kReferenceHeight * 100 / 100 * static_cast<float>(engine.app().screen_height());
}
float Utils::percY(engine::Engine& engine, float value) {
    return getY(engine, value);
}

// Reports the press and not the hold, so callers ask in on_frame; a less frequent check could miss
// it.
bool Utils::isBackKeyPressed(engine::Engine& engine) {
    return engine.service<engine::Input>().back_key_down();
}

void Utils::ZoomInOutModifier(engine::GameObject& object, float time, float x, float y, float z) {
    engine::tween::scale_to(object, {{"x", x}, {"y", y}, {"z", z}, {"time", time}, {"loopType", "pingPong"}});
}

void Utils::unlockAll_Cakes(engine::Engine& engine) {
    // Seven keys; the numbers 4 and 6 are not among them.
    unlock(engine, {AppConstants::_1cupcake, AppConstants::_2cupcake, AppConstants::_3cupcake,
                    AppConstants::_5cupcake, AppConstants::_7cupcake, AppConstants::_8cupcake,
                    AppConstants::_9cupcake});
}
void Utils::unlock_breadsticks_cola_Shake(engine::Engine& engine) {
    unlock(engine, {AppConstants::breadsticks, AppConstants::cola, AppConstants::strawberryshake,
                    AppConstants::strawberryshake2});
}
void Utils::unlock_cake_candy_cookie(engine::Engine& engine) {
    unlock(engine, {AppConstants::cake, AppConstants::candy, AppConstants::cookie});
}
void Utils::unlock_pancake_pasta_applepie(engine::Engine& engine) {
    unlock(engine, {AppConstants::pancake, AppConstants::pasta, AppConstants::applepie});
}
void Utils::unlock_omelete_jamslice_waffles(engine::Engine& engine) {
    unlock(engine, {AppConstants::omelete, AppConstants::jamslice, AppConstants::waffles});
}
void Utils::unlock_egg_lasagne_sub(engine::Engine& engine) {
    unlock(engine, {AppConstants::egg, AppConstants::lasagne, AppConstants::sub});
}
// Stores 23 flags in all: seven cupcakes, four in the next group and three in each of the other
// four. A new group has to be added here as well.
void Utils::unlock_All(engine::Engine& engine) {
    unlockAll_Cakes(engine);
    unlock_breadsticks_cola_Shake(engine);
    unlock_cake_candy_cookie(engine);
    unlock_pancake_pasta_applepie(engine);
    unlock_omelete_jamslice_waffles(engine);
    unlock_egg_lasagne_sub(engine);
}

}  // namespace game
