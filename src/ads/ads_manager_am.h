// The one component through which the game shows adverts. It drives the banner-and-interstitial network
// (a banner along the top, full-screen interstitials) and the video network (videos, some with a result
// for rewards). The rest of the game reaches it through `instance`, by way of AdRequests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adnet/ad_request.h"
#include "adnet/ad_simulator.h"
#include "adnet/banner_view.h"
#include "adnet/interstitial_ad.h"
#include "core/engine.h"

namespace game {

class AdsManagerAM : public engine::Component {
public:
    enum class Mode { Live = 0, Test = 1 };
    enum class TestingDevice { Device0 = 0, Device1, Device2, Device3, Device4 };

    // The most recently created manager. It reads missing once its scene is gone.
    static inline engine::Ref<AdsManagerAM> instance;

    // What every request carries when the chosen device is none of the five.
    static constexpr const char* kOtherDevice = "0123456789ABCDEF0123456789ABCDEF";

    // --- Settings (scene-set) ---
    TestingDevice device = TestingDevice::Device0;  // whose identifier goes into every ad request
    std::string androidPrimoAppId, androidPrimoBanner, androidPrimoInterstitial;  // live ids
    std::string iosPrimoAppId, iosPrimoBanner, iosPrimoInterstitial;  // the other phone platform; unused
    std::string androidReelId;                                        // game id of the video network
    std::string iosReelId;                                            // unused
    bool ReelTestAdCheck = false;                                     // the video network's test-mode flag
    // The five test devices' identifiers, by TestingDevice: 32 upper-case hexadecimal characters each.
    std::vector<std::string> testDeviceIds = {
        "3F2A9C41D07B4E86A5C1F09E7D3B2A68", "B61E04D7C9A2F3580E7D1C4B9A6F2E03",
        "5C8D2E1F0A9B7C6D4E3F2A1B0C9D8E7F", "E0A4B8C2D6F1E5A9B3C7D0F4E8A2B6C1",
        "91D3F5B7A2C4E6F80B1D3F5A7C9E2B4D"};

    // --- Run-time state ---
    Mode gameMode = Mode::Live;  // Test switches to the network's published sample ids
    bool isTestMode = false;
    std::string androidPrimoTestAppId, androidPrimoTestBanner, androidPrimoTestInterstitial;
    std::string iosPrimoTestAppId, iosPrimoTestBanner, iosPrimoTestInterstitial;
    std::string deviceID;
    std::string appId, adUnitIdBanner, adUnitIdInterstitial;
    std::unique_ptr<engine::BannerView> bannerView;
    std::unique_ptr<engine::InterstitialAd> interstitial;
    int32_t counter = 0;  // ShowAd alternates on it

    // --- Operations (scene-callable) ---
    void ShowBanner();
    void HideBanner();
    void DesroyBanner();
    void ShowInterstitial();
    void ShowReelAd();
    void ShowAd();
    void ShowVideoUnlockLevels();
    void ShowVideoGiveCash();
    void ShowVideoSkiThisLevel();
    void ShowRewardedAd();
    void RequestBanner();
    void RequestInterstitial();
    void RequestReelAd();
    engine::AdRequest CreateAdRequest() const;

    // --- Video results ---
    void ResultUnlockLevels(engine::ShowResult result);
    void ResultAddCoins(engine::ShowResult result);
    void ResultSkipThisLevel(engine::ShowResult result);
    void HandleShowResult(engine::ShowResult result);

    // --- Network events (each writes one log line) ---
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();

    static void describe(engine::Describe<AdsManagerAM>& d);

    // Scene data names the enumerations' members.
    friend const std::vector<std::pair<std::string, int>>& iw_enum_members(Mode*) {
        static const auto members = engine::parse_enum_members("Live = 0, Test = 1");
        return members;
    }
    friend const char* iw_enum_type_name(Mode*) { return "Mode"; }
    friend const std::vector<std::pair<std::string, int>>& iw_enum_members(TestingDevice*) {
        static const auto members =
            engine::parse_enum_members("Device0 = 0, Device1, Device2, Device3, Device4");
        return members;
    }
    friend const char* iw_enum_type_name(TestingDevice*) { return "TestingDevice"; }

private:
    void on_created() override;
    void on_start() override;
    std::string pick_device_id() const;
    void subscribe_banner();
    void subscribe_interstitial();
    void show_rewarded(const char* handler, void (AdsManagerAM::*result)(engine::ShowResult));
};

}  // namespace game
