// The game's process-wide state. A few components share what they keep through statics: the enemies
// killed in any mission (GAMEStates::killedEnimies), the player's choices carried from scene to scene
// (GameManager), the car and seat flags of the front end, the single ads manager and stats screen,
// the latest press of each drag tool, the insects' box. reset_statics() puts every one of them back to
// the value a fresh process starts with.
//
// The test helper (iwtest::TestEngine) calls it whenever it builds an engine, so no test sees what
// an earlier one left behind and no fixture resets statics of its own. A static added to the game is
// reset in its subsystem's reset_<subsystem>_statics(), which this calls.
#pragma once

namespace ironwing {

void reset_statics();

}  // namespace ironwing
