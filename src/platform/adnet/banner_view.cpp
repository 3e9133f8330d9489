/*
 * A thin handle on a banner kept by the simulator: the constructor creates the advert and stores
 * its id, each call passes that id on, and the destructor releases it.
 */
#include "adnet/banner_view.h"

namespace engine {

BannerView::BannerView(Engine& engine, std::string ad_unit_id, AdSize, AdPosition position)
    : engine_(engine),
      id_(engine.service<AdSimulator>().create_ad(AdKind::Banner, std::move(ad_unit_id), position)) {}

BannerView::~BannerView() {
    // Looked up with find_service and tested, so with no simulator there the release is skipped.
    if (auto* sim = engine_.find_service<AdSimulator>()) sim->release(id_);
}

AdEvents& BannerView::events() {
    return engine_.service<AdSimulator>().events(id_);
}
void BannerView::load(const AdRequest& request) {
    engine_.service<AdSimulator>().load(id_, request);
}
void BannerView::show() {
    engine_.service<AdSimulator>().show(id_);
}
void BannerView::hide() {
    engine_.service<AdSimulator>().hide(id_);
}
void BannerView::destroy() {
    engine_.service<AdSimulator>().destroy(id_);
}
bool BannerView::is_visible() const {
    return engine_.service<AdSimulator>().is_visible(id_);
}

}  // namespace engine
