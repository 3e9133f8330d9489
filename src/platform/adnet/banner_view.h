// The banner-and-interstitial network's banner: a strip along the top (or bottom) of the screen.
// The handle owns its banner: when the handle goes (its component's scene is dropped) the banner goes
// with it. A handle must not outlive its engine.
#pragma once
#include <cstdint>
#include <string>

#include "adnet/ad_event.h"
#include "adnet/ad_request.h"
#include "adnet/ad_simulator.h"

namespace engine {

class BannerView {
public:
    BannerView(Engine& engine, std::string ad_unit_id, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // loaded, failed_to_load (message), opening, closed, left_application
    AdEvents& events();
    void load(const AdRequest& request);
    // Showing and hiding act whether or not the banner has loaded yet.
    void show();
    void hide();
    // A destroyed banner shows no more and sends no more events; using it again is a warning.
    void destroy();
    bool is_visible() const;

private:
    Engine& engine_;
    uint32_t id_;
};

}  // namespace engine
