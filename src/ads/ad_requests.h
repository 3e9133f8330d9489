// The three requests the rest of the game makes for adverts, served by the scene's ad manager
// (AdsManagerAM::instance). Each returns at once, whether or not an advert shows; in a scene without a
// manager a request does nothing but write one warning.
#pragma once

namespace engine {
class Engine;
}

namespace game {

struct AdRequests {
    static void ShowBanner(engine::Engine& engine);
    static void HideBanner(engine::Engine& engine);
    static void ShowInterstitial(engine::Engine& engine);
};

}  // namespace game
