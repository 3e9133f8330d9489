// Helpers without state: positions on the reference layouts scaled to the screen, the back key, a
// breathing scale tween, and the unlock entry points of the mini-game kits' food items.
#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

struct Utils {
    // A position on a 480-wide (x) or 800-high (y) reference layout, in screen pixels.
    static float getX(engine::Engine& engine, float value);
    static float percX(engine::Engine& engine, float value);
    static float getY(engine::Engine& engine, float value);
    static float percY(engine::Engine& engine, float value);

    // True in the frame the back key (escape) went down.
    static bool isBackKeyPressed(engine::Engine& engine);

    // Scales the object to (x, y, z) over `time` seconds and back, again and again until stopped.
    static void ZoomInOutModifier(engine::GameObject& object, float time, float x, float y, float z);

    // Each stores false (open) for its items.
    static void unlockAll_Cakes(engine::Engine& engine);
    static void unlock_breadsticks_cola_Shake(engine::Engine& engine);
    static void unlock_cake_candy_cookie(engine::Engine& engine);
    static void unlock_pancake_pasta_applepie(engine::Engine& engine);
    static void unlock_omelete_jamslice_waffles(engine::Engine& engine);
    static void unlock_egg_lasagne_sub(engine::Engine& engine);
    static void unlock_All(engine::Engine& engine);
};

}  // namespace game
