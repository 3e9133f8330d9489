// The formation kit's debug view for the window ("formation"): each leader's slots (a square where
// the slot belongs in the formation, a line to where its object stands when it has been moved away)
// and the post-formation cells behind it, coloured by state (free, taken, obstructed).
#pragma once

namespace engine {
class Engine;
}

namespace ironwing {

void offer_formation_view(engine::Engine& engine);

}  // namespace ironwing
