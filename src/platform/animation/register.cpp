/*
 * Makes the animation components known to the registry under the type names given here.
 */
#include "animation/register.h"

#include "animation/animator.h"
#include "animation/particle_system.h"

namespace engine {

void register_animation(Registry& registry) {
    registry.add<Animator>("Animator");
    registry.add<ParticleSystem>("ParticleSystem");
}

}  // namespace engine
