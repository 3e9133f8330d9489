// `--monkey SEED`: random but plausible player input for soaks. Each frame, before the frame runs,
// it may click an active button, move the axes, tap a key the on-screen controls emulate, drag a
// finger across the screen or press the back key. Its randomness is its own (seeded by SEED), so
// the game's random source and `--seed` are left as they are, and one seed repeats one run.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace ironwing {

class Monkey {
public:
    explicit Monkey(uint64_t seed) : random_(seed) {}
    // Acts for the frame about to run.
    void act(engine::Engine& engine);

private:
    double chance() { return std::uniform_real_distribution<double>(0, 1)(random_); }
    void click_a_button(engine::Engine& engine);
    void drag(engine::Engine& engine);
    void tap(engine::Engine& engine);

    std::mt19937_64 random_;
    int drag_frames_ = 0;            // frames left of the finger's current drag
    float drag_x_ = 0, drag_y_ = 0;  // where it is, in pixels
    float drag_dx_ = 0, drag_dy_ = 0;
    std::vector<int> held_keys_;  // keys to release next frame
};

}  // namespace ironwing
