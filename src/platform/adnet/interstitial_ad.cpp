/*
 * A thin handle on an interstitial kept by the simulator: construction creates the advert, the
 * other calls forward its id, and destruction releases it along with any events still queued for
 * it.
 */
#include "adnet/interstitial_ad.h"

namespace engine {

InterstitialAd::InterstitialAd(Engine& engine, std::string ad_unit_id)
    : engine_(engine),
      id_(engine.service<AdSimulator>().create_ad(AdKind::Interstitial, std::move(ad_unit_id),
                                                  AdPosition::Top)) {}

InterstitialAd::~InterstitialAd() {
    if (auto* sim = engine_.find_service<AdSimulator>()) sim->release(id_);
}

AdEvents& InterstitialAd::events() {
    return engine_.service<AdSimulator>().events(id_);
}
void InterstitialAd::load(const AdRequest& request) {
    engine_.service<AdSimulator>().load(id_, request);
}
bool InterstitialAd::is_loaded() const {
    return engine_.service<AdSimulator>().is_loaded(id_);
}
void InterstitialAd::show() {
    engine_.service<AdSimulator>().show(id_);
}
void InterstitialAd::destroy() {
    engine_.service<AdSimulator>().destroy(id_);
}

}  // namespace engine
