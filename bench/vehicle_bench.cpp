// The car: one physics step of the player's car driving in circles on a road among 1000 boxes
// (its four sphere sweeps, suspension and tyre grip, with the wrapper around them), beside the same
// frame with the car parked off its controls and with no car at all; the car's cost is the
// difference. One physics step a frame (50 fps, step 0.02 s).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/engine.h"
#include "physics/body.h"
#include "physics/collider.h"
#include "vehicle/vehicle.h"

namespace {

using namespace engine;

enum class CarState { None, Parked, Driving };

std::unique_ptr<Engine> road(CarState state) {
    EngineConfig c;
    c.frame_delta = 0.02;
    c.fixed_step = 0.02;
    auto e = std::make_unique<Engine>(c);
    e->log().set_sink([](const LogLine&) {});
    GameObject& ground = e->create_object("Road");
    ground.set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>().size = {400, 1, 400};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-190, 190), size(2, 10);
    for (int i = 0; i < 1000; ++i) {
        const Vec3 p{at(rng), 0, at(rng)};
        if (p.x * p.x + p.z * p.z < 30 * 30) continue;  // the car's ring stays clear
        GameObject& b = e->create_object("Box");
        b.set_position(p + Vec3{0, 5, 0});
        b.add_component<BoxCollider>().size = {size(rng), 10, size(rng)};
    }
    if (state != CarState::None) {
        GameObject& car = e->create_object("Car");
        car.set_position({0, 0.05f, 0});
        auto& chassis = car.add_component<BoxCollider>();
        chassis.center = {0, 0.75f, 0};
        chassis.size = {1.8f, 0.6f, 4.2f};
        car.add_component<Body>().mass = 1200;
        auto& v = car.add_component<Vehicle>();
        const Vec3 spots[] = {
            {-0.8f, 0.3f, 1.35f}, {0.8f, 0.3f, 1.35f}, {-0.8f, 0.3f, -1.35f}, {0.8f, 0.3f, -1.35f}};
        for (Vec3 s : spots) {
            GameObject& w = e->create_object("Wheel", &car);
            w.set_local_position(s);
            v.wheels.emplace_back(&w);
        }
        if (state == CarState::Driving) v.drive(0.5f, 0, 0.6f);
    }
    e->run_frames(100);  // settled, and the driving car under way
    return e;
}

void frames(benchmark::State& state, CarState car) {
    auto e = road(car);
    for (auto _ : state) e->step_frame();
}

void BM_RoadFrame_NoCar(benchmark::State& state) {
    frames(state, CarState::None);
}
void BM_RoadFrame_ParkedCar(benchmark::State& state) {
    frames(state, CarState::Parked);
}
void BM_RoadFrame_DrivingCar(benchmark::State& state) {
    frames(state, CarState::Driving);
}
BENCHMARK(BM_RoadFrame_NoCar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoadFrame_ParkedCar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoadFrame_DrivingCar)->Unit(benchmark::kMicrosecond);

}  // namespace
