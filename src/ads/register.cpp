/*
 * Adds the adverts manager to the component registry and clears its shared `instance`.
 */
#include "ads/register.h"

#include "ads/ads_manager_am.h"

namespace game {

void register_ads(engine::Registry& registry) {
    registry.add<AdsManagerAM>();
}

void reset_ads_statics() {
    AdsManagerAM::instance = {};
}

}  // namespace game
