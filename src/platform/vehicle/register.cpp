/*
 * Adds the vehicle component types to the registry under the names given here.
 */
#include "vehicle/register.h"

#include "core/registry.h"
#include "vehicle/chase_camera.h"
#include "vehicle/vehicle.h"

namespace engine {

void register_vehicle(Registry& r) {
    r.add<Vehicle>("Vehicle");
    r.add<ChaseCamera>("ChaseCamera");
}

}  // namespace engine
