/*
 * Each request finds the scene's manager through one shared helper and forwards to the manager's
 * method of the same name.
 */
#include "ads/ad_requests.h"

#include <string>

#include "ads/ads_manager_am.h"

namespace game {

namespace {
// Returns null after logging, so callers need only test the pointer. The request text is used only
// in the warning.
AdsManagerAM* manager(engine::Engine& engine, const char* request) {
    if (AdsManagerAM* m = AdsManagerAM::instance.get()) return m;
    engine.log().warning(std::string("ads: ") + request + " not served: this scene has no AdsManagerAM");
    return nullptr;
}
}  // namespace

void AdRequests::ShowBanner(engine::Engine& engine) {
    if (AdsManagerAM* m = manager(engine, "ShowBanner")) m->ShowBanner();
}

void AdRequests::HideBanner(engine::Engine& engine) {
    if (AdsManagerAM* m = manager(engine, "HideBanner")) m->HideBanner();
}

void AdRequests::ShowInterstitial(engine::Engine& engine) {
    if (AdsManagerAM* m = manager(engine, "ShowInterstitial")) m->ShowInterstitial();
}

}  // namespace game
