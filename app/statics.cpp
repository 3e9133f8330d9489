/*
 * Puts shared state back by calling six subsystem resets in a fixed order, ads first and formation
 * last, keeping no state of its own.
 */
#include "statics.h"

#include "ads/register.h"
#include "dragkit/register.h"
#include "effects/register.h"
#include "formation/register.h"
#include "frontend/register.h"
#include "missions/register.h"

namespace ironwing {

void reset_statics() {
    game::reset_ads_statics();
    game::reset_frontend_statics();
    game::reset_missions_statics();
    game::reset_effects_statics();
    game::reset_dragkit_statics();
    game::reset_formation_statics();
}

}  // namespace ironwing
