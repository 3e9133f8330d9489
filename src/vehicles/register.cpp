#include "vehicles/register.h"

#include "vehicles/Car.h"
#include "vehicles/TraficAI.h"
#include "vehicles/Tyer_Effect.h"

namespace game {

void register_vehicles(engine::Registry& r) {
    r.add<TraficAI>("TraficAI");
    r.add<Car>("Car");
    r.add<Tyer_Effect>("Tyer_Effect");
}

}  // namespace game
