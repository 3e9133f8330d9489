// Two small components the sample scene plays with until the game's own scenes exist.
#pragma once
#include "core/engine.h"

namespace ironwing {

// Turns its object at a steady rate (Euler degrees per second of scaled time, about its own axes).
class Spinner : public engine::Component {
public:
    engine::Vec3 degreesPerSecond{0, 90, 0};

    static void describe(engine::Describe<Spinner>& d) {
        d.field("degreesPerSecond", &Spinner::degreesPerSecond);
    }

private:
    void on_frame() override { object().rotate(degreesPerSecond * time().delta_time()); }
};

// A number an input script or a button can change ("call Score Add 5"), logged on each change.
class Counter : public engine::Component {
public:
    int count = 0;
    engine::Ref<engine::GameObject> watched;  // shown in the log lines, so a missing one is noticed

    static void describe(engine::Describe<Counter>& d) {
        d.field("count", &Counter::count).field("watched", &Counter::watched);
        d.op("Add", &Counter::Add).op("Reset", &Counter::Reset);
    }
    void Add(int amount);
    void Reset();

private:
    void report();
};

void register_demo(engine::Registry& registry);

}  // namespace ironwing
