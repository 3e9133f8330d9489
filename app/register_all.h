// The one place that knows every subsystem: each exposes register_<subsystem>(Registry&), and the
// runner's links to services of particular subsystems (the UI's pointer events, the audio listener)
// are made here too, so the runner itself depends on none of them.
#pragma once
#include <functional>
#include <string>

#include "core/registry.h"

namespace engine {
class Engine;
}

namespace ironwing {

void register_all(engine::Registry& registry);

struct RunnerHooks {
    // Runs once the engine exists, before the first scene is read (services a run always wants).
    std::function<void(engine::Engine&)> start;
    // The global listener volume for the state dump. Unset: 1.
    std::function<float(engine::Engine&)> listener_volume;
};

// Fills the hooks for one engine, after register_all.
void configure_runner(RunnerHooks& hooks);

}  // namespace ironwing
