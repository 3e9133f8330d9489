/*
 * Sets up a scene's adverts and decides which kind to show when asked. Creation publishes the
 * instance, fixes the test identifiers and settles the device and mode; the start hook then
 * initialises the networks and requests a banner, an interstitial and video. The show methods work
 * on whatever those requests have produced, and ShowInterstitial also issues a new request when
 * nothing is loaded. Network events come back through subscriptions made at each request, and
 * their handlers only write to the log.
 */
#include "ads/ads_manager_am.h"

#include <algorithm>
#include <cctype>

#include "adnet/ad_networks.h"

namespace game {

using engine::ShowResult;

namespace {
// Accepts exactly 32 characters, digits or upper-case A to F; lower-case letters are refused. The
// cast is needed because isdigit is undefined for a negative char.
bool is_device_identifier(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
           });
}
}  // namespace

// The strings are registered separately from the C++ names, so renaming a member doesn't rename
// its field or operation. Several fields are outputs: on_created overwrites the test identifiers,
// deviceID and isTestMode, while on_start and the request methods overwrite appId and the unit
// identifiers. Values given to those fields beforehand are lost.
void AdsManagerAM::describe(engine::Describe<AdsManagerAM>& d) {
    d.field("device", &AdsManagerAM::device)
        .field("androidPrimoAppId", &AdsManagerAM::androidPrimoAppId)
        .field("androidPrimoBanner", &AdsManagerAM::androidPrimoBanner)
        .field("androidPrimoInterstitial", &AdsManagerAM::androidPrimoInterstitial)
        .field("iosPrimoAppId", &AdsManagerAM::iosPrimoAppId)
        .field("iosPrimoBanner", &AdsManagerAM::iosPrimoBanner)
        .field("iosPrimoInterstitial", &AdsManagerAM::iosPrimoInterstitial)
        .field("androidReelId", &AdsManagerAM::androidReelId)
        .field("iosReelId", &AdsManagerAM::iosReelId)
        .field("ReelTestAdCheck", &AdsManagerAM::ReelTestAdCheck)
        .field("testDeviceIds", &AdsManagerAM::testDeviceIds)
        .field("gameMode", &AdsManagerAM::gameMode)
        .field("isTestMode", &AdsManagerAM::isTestMode)
        .field("androidPrimoTestAppId", &AdsManagerAM::androidPrimoTestAppId)
        .field("androidPrimoTestBanner", &AdsManagerAM::androidPrimoTestBanner)
        .field("androidPrimoTestInterstitial", &AdsManagerAM::androidPrimoTestInterstitial)
        .field("iosPrimoTestAppId", &AdsManagerAM::iosPrimoTestAppId)
        .field("iosPrimoTestBanner", &AdsManagerAM::iosPrimoTestBanner)
        .field("iosPrimoTestInterstitial", &AdsManagerAM::iosPrimoTestInterstitial)
        .field("deviceID", &AdsManagerAM::deviceID)
        .field("appId", &AdsManagerAM::appId)
        .field("adUnitIdBanner", &AdsManagerAM::adUnitIdBanner)
        .field("adUnitIdInterstitial", &AdsManagerAM::adUnitIdInterstitial)
        .field("counter", &AdsManagerAM::counter);
    d.op("ShowBanner", &AdsManagerAM::ShowBanner)
        .op("HideBanner", &AdsManagerAM::HideBanner)
        .op("DesroyBanner", &AdsManagerAM::DesroyBanner)
        .op("ShowInterstitial", &AdsManagerAM::ShowInterstitial)
        .op("ShowReelAd", &AdsManagerAM::ShowReelAd)
        .op("ShowAd", &AdsManagerAM::ShowAd)
        .op("ShowVideoUnlockLevels", &AdsManagerAM::ShowVideoUnlockLevels)
        .op("ShowVideoGiveCash", &AdsManagerAM::ShowVideoGiveCash)
        .op("ShowVideoSkiThisLevel", &AdsManagerAM::ShowVideoSkiThisLevel)
        .op("ShowRewardedAd", &AdsManagerAM::ShowRewardedAd)
        .op("RequestBanner", &AdsManagerAM::RequestBanner)
        .op("RequestInterstitial", &AdsManagerAM::RequestInterstitial)
        .op("RequestReelAd", &AdsManagerAM::RequestReelAd);
}

// --- Lifecycle -----------------------------------------------------------------------------------------

void AdsManagerAM::on_created() {
    // AdRequests reaches the manager through this pointer. If a second manager is created, it
    // takes over from the first.
    instance = this;
    androidPrimoTestAppId = "ca-app-pub-3940256099942544~3347511713";
    androidPrimoTestBanner = "ca-app-pub-3940256099942544/6300978111";
    androidPrimoTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
    iosPrimoTestAppId = "ca-app-pub-3940256099942544~1458002511";
    iosPrimoTestBanner = "ca-app-pub-3940256099942544/2934735716";
    iosPrimoTestInterstitial = "ca-app-pub-3940256099942544/4411468910";
    // Reads device and testDeviceIds, which must already hold their values. It runs before
    // on_start because the requests made there carry deviceID.
    deviceID = pick_device_id();
    // Worked out once, so changing gameMode later doesn't switch identifiers; the request methods
    // look only at isTestMode.
    isTestMode = gameMode == Mode::Test;
}

void AdsManagerAM::on_start() {
    // Chosen before the network is initialised with it, and the network is initialised before the
    // first banner and interstitial are requested.
    appId = isTestMode ? androidPrimoTestAppId : androidPrimoAppId;
    engine::MobileAds::initialize(engine(), appId);
    RequestBanner();
    RequestInterstitial();
    RequestReelAd();
}

// Checks the whole list and warns about each problem, then picks the entry for the current device.
// A wrong count is only a warning: with three valid entries and device index 2, the third entry is
// still returned. A missing or malformed entry gives kOtherDevice.
std::string AdsManagerAM::pick_device_id() const {
    const std::string place = "\"" + object().name() + "\" AdsManagerAM.testDeviceIds";
    if (testDeviceIds.size() != 5)
        log().warning(place + ": expected 5 device identifiers, found " +
                      std::to_string(testDeviceIds.size()));
    for (size_t i = 0; i < testDeviceIds.size(); ++i)
        if (!is_device_identifier(testDeviceIds[i]))
            log().warning(place + "[" + std::to_string(i) + "]: \"" + testDeviceIds[i] +
                          "\" is not 32 upper-case hexadecimal characters; that device's requests use " +
                          kOtherDevice);
    // A negative value would turn into a very large index and fail the bounds test below. The
    // bounds are tested before the entry is read, and a sixth or later entry is never used.
    const auto index = static_cast<size_t>(device);
    if (index < testDeviceIds.size() && index < 5 && is_device_identifier(testDeviceIds[index]))
        return testDeviceIds[index];
    return kOtherDevice;
}

// --- Set-up steps --------------------------------------------------------------------------------------

void AdsManagerAM::RequestBanner() {
    // Chosen again at each request, so a change of isTestMode takes effect from the next one.
    adUnitIdBanner = isTestMode ? androidPrimoTestBanner : androidPrimoBanner;
    // The old view is destroyed explicitly because the assignment below constructs the new view
    // before it releases the old one; otherwise both would exist for a moment with the old one
    // still active.
    if (bannerView) bannerView->destroy();
    bannerView = std::make_unique<engine::BannerView>(engine(), adUnitIdBanner, engine::AdSize::Banner,
                                                      engine::AdPosition::Top);
    // Each new view has its own events, so the handlers are attached every time. This comes before
    // load so that an event raised during loading isn't missed.
    subscribe_banner();
    bannerView->load(CreateAdRequest());
}

// Follows the same steps as RequestBanner. Any earlier interstitial is dropped, whether loaded or
// still loading, so call this only when there is none worth keeping. ShowInterstitial calls it
// again during play.
void AdsManagerAM::RequestInterstitial() {
    adUnitIdInterstitial = isTestMode ? androidPrimoTestInterstitial : androidPrimoInterstitial;
    if (interstitial) interstitial->destroy();
    interstitial = std::make_unique<engine::InterstitialAd>(engine(), adUnitIdInterstitial);
    subscribe_interstitial();
    interstitial->load(CreateAdRequest());
}

void AdsManagerAM::RequestReelAd() {
    // No object is kept for video: readiness and showing are asked of VideoAds with the engine,
    // and results arrive through the options passed when a video is shown.
    engine::VideoAds::initialize(engine(), androidReelId, ReelTestAdCheck);
}

// Shared by the banner and the interstitial. The targeting values are constants and say nothing
// about the actual player; deviceID is the only part that varies.
engine::AdRequest AdsManagerAM::CreateAdRequest() const {
    return engine::AdRequest::Builder()
        .add_test_device("SIMULATOR")
        .add_test_device(deviceID)
        .add_keyword("game")
        .set_gender(engine::AdGender::Male)
        .set_birthday({1985, 1, 1})
        .tag_for_child_directed_treatment(false)
        .add_extra("color_bg", "9B30FF")
        .build();
}

// Expects bannerView to be set. The interstitial has a parallel set of handlers, so the log shows
// which of the two adverts an event belongs to.
void AdsManagerAM::subscribe_banner() {
    engine::AdEvents& e = bannerView->events();
    e.loaded.subscribe(*this, "HandleAdLoaded", [this] { HandleAdLoaded(); });
    e.failed_to_load.subscribe(*this, "HandleAdFailedToLoad",
                               [this](const std::string& message) { HandleAdFailedToLoad(message); });
    e.opening.subscribe(*this, "HandleAdOpened", [this] { HandleAdOpened(); });
    e.closed.subscribe(*this, "HandleAdClosed", [this] { HandleAdClosed(); });
    e.left_application.subscribe(*this, "HandleAdLeftApplication", [this] { HandleAdLeftApplication(); });
}

void AdsManagerAM::subscribe_interstitial() {
    engine::AdEvents& e = interstitial->events();
    e.loaded.subscribe(*this, "HandleInterstitialLoaded", [this] { HandleInterstitialLoaded(); });
    e.failed_to_load.subscribe(*this, "HandleInterstitialFailedToLoad", [this](const std::string& message) {
        HandleInterstitialFailedToLoad(message);
    });
    e.opening.subscribe(*this, "HandleInterstitialOpened", [this] { HandleInterstitialOpened(); });
    e.closed.subscribe(*this, "HandleInterstitialClosed", [this] { HandleInterstitialClosed(); });
    e.left_application.subscribe(*this, "HandleInterstitialLeftApplication",
                                 [this] { HandleInterstitialLeftApplication(); });
}

// --- Showing -------------------------------------------------------------------------------------------

void AdsManagerAM::ShowBanner() {
    // The view doesn't exist until on_start has requested it; a call before then does nothing.
    if (bannerView) bannerView->show();
}

void AdsManagerAM::HideBanner() {
    if (bannerView) bannerView->hide();
}

void AdsManagerAM::DesroyBanner() {
    // The pointer is kept after this, so bannerView stays non-null until RequestBanner replaces
    // it.
    if (bannerView) bannerView->destroy();
}

void AdsManagerAM::ShowInterstitial() {
    // A loaded interstitial is shown and no other is requested at this point. The next one is
    // requested by a later call that finds nothing loaded.
    if (interstitial && interstitial->is_loaded()) {
        interstitial->show();
        return;
    }
    // With no interstitial loaded, a ready video takes its place. The new request is made either
    // way and serves a later call; it isn't shown when it arrives.
    if (engine::VideoAds::is_ready(engine())) engine::VideoAds::show(engine());
    RequestInterstitial();
}

void AdsManagerAM::ShowReelAd() {
    // Prefers video and falls back to the interstitial, which may itself only start a load, so a
    // call can end with nothing on screen.
    if (engine::VideoAds::is_ready(engine()))
        engine::VideoAds::show(engine());
    else
        ShowInterstitial();
}

// Alternates between the two kinds: starting from counter 0, the calls try an interstitial, then a
// video, then an interstitial again. The counter moves on whether or not an advert appears. It is
// a described field and must be 0 or 1, as any other value makes the call do nothing.
void AdsManagerAM::ShowAd() {
    if (counter == 0) {
        counter = 1;
        ShowInterstitial();
    } else if (counter == 1) {
        counter = 0;
        ShowReelAd();
    }
}

// Common path of the three rewarded videos, which differ only in the member function that receives
// the result. When no video is ready it returns silently and that function is not called. The
// handler text names the subscription and doesn't select the function.
void AdsManagerAM::show_rewarded(const char* handler, void (AdsManagerAM::*result)(ShowResult)) {
    if (!engine::VideoAds::is_ready(engine())) return;
    engine::ShowOptions options;
    // The member pointer is captured by value because the callback can run after this function has
    // returned.
    options.result_callback.subscribe(*this, handler, [this, result](ShowResult r) { (this->*result)(r); });
    engine::VideoAds::show(engine(), "rewardedVideo", std::move(options));
}

void AdsManagerAM::ShowVideoUnlockLevels() {
    show_rewarded("ResultUnlockLevels", &AdsManagerAM::ResultUnlockLevels);
}
void AdsManagerAM::ShowVideoGiveCash() {
    show_rewarded("ResultAddCoins", &AdsManagerAM::ResultAddCoins);
}
void AdsManagerAM::ShowVideoSkiThisLevel() {
    show_rewarded("ResultSkipThisLevel", &AdsManagerAM::ResultSkipThisLevel);
}

// Separate from show_rewarded: its result goes to HandleShowResult, which logs the outcome.
void AdsManagerAM::ShowRewardedAd() {
    if (!engine::VideoAds::is_ready(engine(), "")) return;
    engine::ShowOptions options;
    options.result_callback.subscribe(*this, "HandleShowResult",
                                      [this](ShowResult r) { HandleShowResult(r); });
    engine::VideoAds::show(engine(), "", std::move(options));
}

// --- Video results -------------------------------------------------------------------------------------

// No reward is defined for the three rewarded videos yet; the unlock result only knows where a
// reward would apply.
void AdsManagerAM::ResultUnlockLevels(ShowResult result) {
    const bool would_unlock = result == ShowResult::Finished && engine().scene_name() == "LevelSelection";
    (void)would_unlock;
}

// These two bodies are empty but must exist, because the methods that show the videos pass their
// addresses.
void AdsManagerAM::ResultAddCoins(ShowResult) {}
void AdsManagerAM::ResultSkipThisLevel(ShowResult) {}

void AdsManagerAM::HandleShowResult(ShowResult result) {
    switch (result) {
        // Only a failure is logged as an error; a skipped video counts as an ordinary outcome.
        case ShowResult::Failed:
            log().error("The ad failed to be shown.");
            break;
        case ShowResult::Skipped:
            log().info("The ad was skipped before reaching the end.");
            break;
        case ShowResult::Finished:
            log().info("The ad was successfully shown.");
            break;
    }
}

// --- Network events ------------------------------------------------------------------------------------

void AdsManagerAM::HandleAdLoaded() {
    log().info("HandleAdLoaded event received");
}
void AdsManagerAM::HandleAdFailedToLoad(const std::string& message) {
    // The logged name differs from the method's, so searching a log for HandleAdFailedToLoad won't
    // find this line. Nothing is retried here; another banner needs a new RequestBanner.
    log().info("HandleFailedToReceiveAd event received with message: " + message);
}
void AdsManagerAM::HandleAdOpened() {
    log().info("HandleAdOpened event received");
}
void AdsManagerAM::HandleAdClosed() {
    log().info("HandleAdClosed event received");
}
void AdsManagerAM::HandleAdLeftApplication() {
    log().info("HandleAdLeftApplication event received");
}
void AdsManagerAM::HandleInterstitialLoaded() {
    log().info("HandleInterstitialLoaded event received");
}
void AdsManagerAM::HandleInterstitialFailedToLoad(const std::string& message) {
    // There is no retry here either: the next ShowInterstitial that finds nothing loaded makes the
    // new request.
    log().info("HandleInterstitialFailedToLoad event received with message: " + message);
}
void AdsManagerAM::HandleInterstitialOpened() {
    log().info("HandleInterstitialOpened event received");
}
void AdsManagerAM::HandleInterstitialClosed() {
    // Closing doesn't preload the next interstitial; that too waits for ShowInterstitial.
    log().info("HandleInterstitialClosed event received");
}
void AdsManagerAM::HandleInterstitialLeftApplication() {
    log().info("HandleInterstitialLeftApplication event received");
}

}  // namespace game
