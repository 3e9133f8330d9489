// The banner-and-interstitial network's full-screen advert. One handle serves one showing: once shown
// it is used up (not loaded) until it is loaded again or replaced. The handle owns its advert and must
// not outlive its engine.
#pragma once
#include <cstdint>
#include <string>

#include "adnet/ad_event.h"
#include "adnet/ad_request.h"
#include "adnet/ad_simulator.h"

namespace engine {

class InterstitialAd {
public:
    InterstitialAd(Engine& engine, std::string ad_unit_id);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    // loaded, failed_to_load (message), opening, closed, left_application
    AdEvents& events();
    void load(const AdRequest& request);
    bool is_loaded() const;
    // Shows a loaded interstitial; one that is not loaded is not shown (a warning says so).
    void show();
    void destroy();

private:
    Engine& engine_;
    uint32_t id_;
};

}  // namespace engine
