/*
 * Ties each vehicle component class to the name by which scene data asks for it.
 */
#include "vehicles/register.h"

#include "vehicles/AccelerometerInput.h"
#include "vehicles/Car.h"
#include "vehicles/PlayerCar.h"
#include "vehicles/ThrottleUIController.h"
#include "vehicles/TraficAI.h"
#include "vehicles/Tyer_Effect.h"

namespace game {

void register_vehicles(engine::Registry& r) {
    // `PedalButton` is left out: its constructor is protected, so only its two subclasses are
    // created.
    r.add<TraficAI>("TraficAI");
    r.add<Car>("Car");
    r.add<Tyer_Effect>("Tyer_Effect");
    r.add<PlayerCar>("PlayerCar");
    r.add<ThrottleUIController>("ThrottleUIController");
    r.add<ThrottleUIController1>("ThrottleUIController1");
    r.add<AccelerometerInput>("AccelerometerInput");
}

}  // namespace game
