/*
 * Fills a registry by passing it to the subsystems' registration functions in turn, engine ones
 * before game ones, and separately gives the runner two callbacks into particular services. The
 * registry half needs no engine, which lets `describe` list the components without starting one.
 * The callback half only stores functions; they look up their services when they are called with
 * an engine.
 */
#include "register_all.h"

#include "adnet/register.h"
#include "ads/register.h"
#include "animation/register.h"
#include "audio/audio.h"
#include "audio/register.h"
#include "camera/register.h"
#include "core/engine.h"
#include "demo_components.h"
#include "dragkit/register.h"
#include "effects/register.h"
#include "formation/register.h"
#include "frontend/register.h"
#include "hero/register.h"
#include "hud/register.h"
#include "melee/register.h"
#include "missions/register.h"
#include "navigation/register.h"
#include "physics/register.h"
#include "scene/register.h"
#include "sprite2d/register.h"
#include "tween/register.h"
#include "ui/pointer_events.h"
#include "ui/register.h"
#include "vehicle/register.h"
#include "vehicles/register.h"

namespace ironwing {

// A new subsystem needs its call here to reach both a run and the component reference, since both
// fill their registry through this function.
void register_all(engine::Registry& registry) {
    engine::register_scene(registry);
    engine::register_physics(registry);
    engine::register_camera(registry);
    engine::register_animation(registry);
    engine::register_audio(registry);
    engine::register_ui(registry);
    engine::register_tween(registry);
    engine::register_sprite2d(registry);
    engine::register_hud(registry);
    engine::register_melee(registry);
    engine::register_adnet(registry);
    engine::register_navigation(registry);
    engine::register_vehicle(registry);
    game::register_ads(registry);
    game::register_frontend(registry);
    game::register_missions(registry);
    game::register_hero(registry);
    game::register_vehicles(registry);
    game::register_effects(registry);
    game::register_dragkit(registry);
    game::register_formation(registry);
    register_demo(registry);
}

void configure_runner(RunnerHooks& hooks) {
    // Pointer presses reach colliders even in scenes without UI; the service also owns the input
    // script's clicks (pressing the Button on the named object).
    hooks.start = [](engine::Engine& engine) { engine::install_pointer_events(engine); };
    // Asks the service on each call, so the dump gets the volume as it stands at that moment.
    hooks.listener_volume = [](engine::Engine& engine) {
        return engine.service<engine::Audio>().listener_volume();
    };
}

}  // namespace ironwing
