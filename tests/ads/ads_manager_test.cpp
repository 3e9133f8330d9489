// The game's ad manager and the requests the rest of the game makes through it.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "adnet/ad_networks.h"
#include "ads/ad_requests.h"
#include "ads/ads_manager_am.h"
#include "support/test_engine.h"

using namespace engine;
using game::AdRequests;
using game::AdsManagerAM;
using Shown = std::vector<std::string>;

namespace {

// Fields are set before the manager is created, as scene data would set them.
AdsManagerAM& add_manager(Engine& e, const std::function<void(AdsManagerAM&)>& setup = {}) {
    GameObject& o = e.create_object("AdsManager");
    // The object goes inactive before the component is added, so the manager cannot start while
    // its ids are still unset. Activating it is the last step, after the defaults and the caller's
    // changes are in place.
    o.set_active(false);
    auto& m = o.add_component<AdsManagerAM>();
    // Tests compare these four values with log lines and request contents, so a change here has to
    // be repeated in the first test and in the live row of the ids test.
    m.androidPrimoAppId = "live-app";
    m.androidPrimoBanner = "live-banner";
    m.androidPrimoInterstitial = "live-interstitial";
    m.androidReelId = "1234567";
    // The callback runs after the defaults, so it can override them. An empty std::function throws
    // when called, which is why it is tested first.
    if (setup) setup(m);
    o.set_active(true);
    return m;
}

// Each test gets a new fixture and so a new engine, with the simulator's mode chosen before a
// manager exists. Most checks read the engine's captured log, which both shown() and line_index()
// search. Simulated loads and events need frames to pass, so a test must step the engine before it
// looks for their effects.
class AdsManager : public ::testing::Test {
protected:
    // The constructor body runs after the members are built, so eng is usable here although it is
    // declared last. The default argument lets TEST_F construct the fixture with no arguments,
    // while a derived fixture can pass another mode.
    explicit AdsManager(const std::string& mode = "fill") { eng->service<AdSimulator>().set_mode(mode); }

    AdsManagerAM& make_manager(const std::function<void(AdsManagerAM&)>& setup = {}) {
        return add_manager(*eng, setup);
    }
    AdSimulator& sim() { return eng->service<AdSimulator>(); }
    // The first frame starts the manager; its loads answer load_frames later.
    void settle() { eng->run_frames(sim().timing().load_frames + 1); }
    // Steps one frame at a time until neither kind of full-screen advert is showing. With nothing
    // on screen it returns without stepping, so a test can call it whether or not an advert
    // appeared.
    void wait_off_screen() {
        while (sim().interstitial_on_screen() || sim().video_on_screen()) eng->step_frame();
    }
    // "interstitial" / "video" for every advert the networks showed, in order.
    Shown shown() {
        // The list is rebuilt from the log on each call, so it covers the time since the captured
        // lines were last cleared. The video line is matched by its start because a placement name
        // can follow it.
        Shown out;
        for (const LogLine& l : eng.log().captured()) {
            if (l.text == "ads: interstitial shown") out.push_back("interstitial");
            if (l.text.starts_with("ads: video shown")) out.push_back("video");
        }
        return out;
    }
    // Finds the first line whose whole text is equal to the argument. A missing line gives -1,
    // which compares as smaller than the position of a line that was found.
    int line_index(const std::string& text) {
        auto& lines = eng.log().captured();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text == text) return static_cast<int>(i);
        return -1;
    }
    void set_mode(const std::string& mode) { ASSERT_TRUE(sim().set_mode(mode)); }

    iwtest::TestEngine eng;
};

TEST_F(AdsManager, starts_by_initialising_both_networks_and_requesting_a_banner_and_an_interstitial) {
    auto& m = make_manager();
    // The static instance is already set by activation, before a frame has run.
    EXPECT_EQ(AdsManagerAM::instance.get(), &m);
    eng->step_frame();
    std::vector<std::string> lines;
    for (auto& l : eng.log().captured()) lines.push_back(l.text);
    // The whole log is compared, so an added, missing or reordered line fails the test. A single
    // frame is too short for the loads to answer, which is why no handler line appears in the
    // list.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "ads: banner-and-interstitial network initialised (app id live-app)",
                         "ads: banner created (ad unit live-banner, standard size, top)",
                         "ads: banner requested",
                         "ads: interstitial created (ad unit live-interstitial)",
                         "ads: interstitial requested",
                         "ads: video network initialised (game id 1234567, test mode off)",
                     }));
    ASSERT_EQ(sim().requests().size(), 2u);
    for (auto& r : sim().requests()) {
        // The order matters: the simulator's entry comes first and the chosen device's identifier
        // second. No device was set here, so the expected identifier is the one at index 0.
        EXPECT_EQ(r.request.test_devices, (std::vector<std::string>{"SIMULATOR", m.testDeviceIds[0]}));
        EXPECT_EQ(r.request.keywords, (std::vector<std::string>{"game"}));
        EXPECT_EQ(r.request.gender, AdGender::Male);
        EXPECT_EQ(r.request.birthday, (AdDate{1985, 1, 1}));
        EXPECT_EQ(r.request.child_directed, false);
        EXPECT_EQ(r.request.extras,
                  (std::vector<std::pair<std::string, std::string>>{{"color_bg", "9B30FF"}}));
    }
    settle();
    EXPECT_TRUE(eng.log().contains("HandleAdLoaded event received"));
    EXPECT_TRUE(eng.log().contains("HandleInterstitialLoaded event received"));
    EXPECT_TRUE(VideoAds::is_ready(*eng));
}

// One row of the mode test: the mode to set, then the app id and the two ad unit ids that must
// come out of it.
struct IdsCase {
    AdsManagerAM::Mode mode;
    const char *app, *banner, *interstitial;
};

TEST_F(AdsManager, the_game_mode_picks_the_live_or_the_sample_ids) {
    const IdsCase cases[] = {
        {AdsManagerAM::Mode::Live, "live-app", "live-banner", "live-interstitial"},
        {AdsManagerAM::Mode::Test, "ca-app-pub-3940256099942544~3347511713",
         "ca-app-pub-3940256099942544/6300978111", "ca-app-pub-3940256099942544/1033173712"},
    };
    for (const IdsCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // A new engine for each row keeps the request list at that row's two entries. Index 0 is
        // then the banner and index 1 the interstitial, the order in which the manager asks for
        // them.
        iwtest::TestEngine fresh;
        auto& m = add_manager(*fresh, [&](AdsManagerAM& m) { m.gameMode = c.mode; });
        fresh->step_frame();
        EXPECT_EQ(m.isTestMode, c.mode == AdsManagerAM::Mode::Test);
        EXPECT_EQ(m.appId, c.app);
        auto& requests = fresh->service<AdSimulator>().requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].ad_unit_id, c.banner);
        EXPECT_EQ(requests[1].ad_unit_id, c.interstitial);
        // Including the closing parenthesis makes the match cover the id to its end, so a longer
        // id with the same beginning would not pass.
        EXPECT_TRUE(fresh.log().contains(std::string("(app id ") + c.app + ")"));
    }
}

struct DeviceCase {
    int device;
    std::string configured;  // what the scene set for that device ("" keeps the default)
    bool own;                // the request carries the device's own identifier
};

TEST_F(AdsManager, each_test_device_maps_to_its_identifier_and_any_other_to_the_fallback) {
    // The five valid devices are 0 to 4, so 5 and -1 test both sides of the range. The last two
    // rows use valid devices with an identifier that is refused: one has 32 hex digits but in
    // lower case, the other is only three characters long. Both must end at the fallback.
    const DeviceCase cases[] = {
        {0, "", true},     {1, "", true},
        {2, "", true},     {3, "", true},
        {4, "", true},     {5, "", false},
        {-1, "", false},   {2, "0123456789abcdef0123456789abcdef", false},  // lower case
        {3, "ABC", false},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.device) + " " + c.configured);
        iwtest::TestEngine fresh;
        auto& m = add_manager(*fresh, [&](AdsManagerAM& m) {
            m.device = static_cast<AdsManagerAM::TestingDevice>(c.device);
            // Rows 5 and -1 have no configured text, so they skip this line and never index the
            // list out of range.
            if (!c.configured.empty()) m.testDeviceIds[c.device] = c.configured;
        });
        fresh->step_frame();
        // Only the chosen side of the conditional is evaluated. Rows 5 and -1 have own set to
        // false, so the list is not read with their index.
        const std::string expected = c.own ? m.testDeviceIds[c.device] : AdsManagerAM::kOtherDevice;
        EXPECT_EQ(m.deviceID, expected);
        EXPECT_EQ(fresh->service<AdSimulator>().requests().at(0).request.test_devices.at(1), expected);
        // Both configured values are refused, so a warning must appear exactly in the rows that
        // set one. A device outside the range takes the fallback without a warning.
        EXPECT_EQ(fresh.log().contains(LogLevel::Warning, "testDeviceIds["), !c.configured.empty());
    }
}

TEST_F(AdsManager, the_default_device_identifiers_are_five_distinct_upper_case_hex_strings) {
    auto& m = make_manager();
    ASSERT_EQ(m.testDeviceIds.size(), 5u);
    // A set drops duplicates, so five entries in it mean that no two identifiers are equal.
    std::set<std::string> distinct(m.testDeviceIds.begin(), m.testDeviceIds.end());
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_FALSE(eng.log().contains(LogLevel::Warning, "testDeviceIds"));
}

// One row of the fallback test: the simulator's mode and whether its loads have answered, then the
// adverts that must appear and the total of interstitial requests. That total includes the request
// made at start, so 1 means the call asked for nothing and 2 means it asked for a replacement.
struct ShowCase {
    const char* name;
    const char* mode;
    bool settled;  // the loads have answered
    Shown shown;
    int interstitial_requests;  // after the call
};

TEST_F(AdsManager, show_interstitial_shows_a_loaded_one_or_falls_back_to_a_video_and_asks_for_a_new_one) {
    const ShowCase cases[] = {
        {"first call, nothing loaded yet", "fill", false, {}, 2},
        {"nothing fills", "none", true, {}, 2},
        {"only a video", "video", true, {"video"}, 2},
        {"a loaded interstitial", "fill", true, {"interstitial"}, 1},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        iwtest::TestEngine fresh;
        fresh->service<AdSimulator>().set_mode(c.mode);
        auto& m = add_manager(*fresh);
        AdSimulator& sim = fresh->service<AdSimulator>();
        // One frame starts the manager and sends its requests but leaves them unanswered. The
        // longer run gives them time to load or fail.
        fresh->run_frames(c.settled ? sim.timing().load_frames + 1 : 1);
        m.ShowInterstitial();
        // The fixture's shown() reads the fixture's own engine, so the list is built again here
        // from this row's engine.
        Shown shown;
        for (auto& l : fresh.log().captured())
            if (l.text == "ads: interstitial shown" || l.text.starts_with("ads: video shown"))
                shown.push_back(l.text == "ads: interstitial shown" ? "interstitial" : "video");
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(sim.request_count(AdKind::Interstitial), c.interstitial_requests);
    }
}

TEST_F(AdsManager, show_ad_alternates_interstitial_video_interstitial_while_both_are_ready) {
    auto& m = make_manager();
    settle();
    std::vector<int> counters;
    for (int call = 0; call < 3; ++call) {
        // Showing an interstitial does not request the next one. The first pass finds one loaded,
        // the second must request one because the first call used it, and the third finds that one
        // still loaded because the second call showed a video.
        if (!m.interstitial->is_loaded()) m.RequestInterstitial();  // both networks ready before each call
        // This wait also gives the video network time to become ready again after the second call,
        // which the third pass asserts.
        settle();
        ASSERT_TRUE(m.interstitial->is_loaded() && VideoAds::is_ready(*eng));
        eng->call(m, "ShowAd");
        // The counter decides which kind is shown and flips with each call: 0 shows the
        // interstitial and becomes 1, then 1 shows the video and becomes 0. Three calls from 0
        // therefore record 1, 0, 1.
        counters.push_back(m.counter);
        wait_off_screen();
    }
    EXPECT_EQ(shown(), (Shown{"interstitial", "video", "interstitial"}));
    EXPECT_EQ(counters, (std::vector<int>{1, 0, 1}));
    m.counter = 7;  // out of the alternation: nothing happens
    m.ShowAd();
    EXPECT_EQ(shown().size(), 3u);
    EXPECT_EQ(m.counter, 7);
}

TEST_F(AdsManager, a_used_interstitial_falls_back_to_a_video_and_is_replaced) {
    auto& m = make_manager();
    settle();
    m.ShowInterstitial();
    // The interstitial has to close before the next call, and the frames stepped here also deliver
    // its closed event.
    wait_off_screen();
    EXPECT_TRUE(eng.log().contains("HandleInterstitialClosed event received"));
    EXPECT_FALSE(m.interstitial->is_loaded());  // held, used, until the next ShowInterstitial

    m.ShowInterstitial();
    EXPECT_EQ(shown(), (Shown{"interstitial", "video"}));
    EXPECT_LT(line_index("ads: video shown"), line_index("ads: interstitial destroyed"));
    // One request was made at start and one by the second ShowInterstitial, which found the old
    // advert used. The first call added none because it had a loaded advert to show.
    EXPECT_EQ(sim().request_count(AdKind::Interstitial), 2);
    wait_off_screen();
    // The replacement needs its full load time. Without this wait the third call could find it
    // unloaded and not show it.
    settle();
    m.ShowInterstitial();
    EXPECT_EQ(shown(), (Shown{"interstitial", "video", "interstitial"}));
}

// Runs the same fixture with networks that never have an advert to give. The mode has to reach the
// base constructor so that it is set before the manager sends its first requests.
class AdsManagerNoFill : public AdsManager {
protected:
    AdsManagerNoFill() : AdsManager("none") {}
};

TEST_F(AdsManagerNoFill, failed_loads_are_logged_once_and_not_retried) {
    auto& m = make_manager();
    // Ten load times leave room for a retry to be sent and to fail, so counts that stay at 1 show
    // that none was made.
    eng->run_frames(10 * sim().timing().load_frames);
    EXPECT_EQ(eng.log().count("HandleFailedToReceiveAd event received with message: No fill"), 1);
    EXPECT_EQ(eng.log().count("HandleInterstitialFailedToLoad event received with message: No fill"), 1);
    EXPECT_EQ(sim().request_count(AdKind::Banner), 1);
    EXPECT_EQ(sim().request_count(AdKind::Interstitial), 1);
    m.ShowRewardedAd();  // nothing ready: nothing shows, no result
    m.ShowReelAd();
    EXPECT_TRUE(shown().empty());
    // The result lines of a rewarded video share this beginning, so its absence means that no
    // outcome was reported.
    EXPECT_FALSE(eng.log().contains("The ad"));
    EXPECT_EQ(sim().request_count(AdKind::Interstitial), 2);  // ShowReelAd fell back to ShowInterstitial
}

TEST_F(AdsManager, requests_in_one_frame_are_served_in_order) {
    make_manager();
    settle();
    // No frame is stepped between these three calls or before the log is read, so each request
    // must take effect inside its own call. The banner ends hidden because the hide came after the
    // show.
    AdRequests::ShowBanner(*eng);
    AdRequests::HideBanner(*eng);
    AdRequests::ShowInterstitial(*eng);
    const int hidden = line_index("ads: banner hidden");
    EXPECT_LT(line_index("ads: banner shown"), hidden);
    EXPECT_LT(hidden, line_index("ads: interstitial shown"));
    EXPECT_FALSE(AdsManagerAM::instance->bannerView->is_visible());
    // The opened event is delivered by the next frame, not by the call that shows the advert.
    // Checking the last captured line also shows that nothing was logged after it.
    eng->step_frame();
    EXPECT_EQ(eng.log().captured().back().text, "HandleInterstitialOpened event received");
}

TEST_F(AdsManager, banner_requests_act_whether_or_not_the_banner_has_loaded) {
    auto& m = make_manager();
    // After one frame the banner exists but its load has not answered, so the show and the destroy
    // below both act on a banner that is still loading.
    eng->step_frame();
    m.ShowBanner();
    EXPECT_TRUE(m.bannerView->is_visible());
    m.DesroyBanner();
    EXPECT_FALSE(m.bannerView->is_visible());
    // The original load would have answered within these frames. A later RequestBanner makes a
    // banner that does report, so the silence comes from the destroy and not from the handler.
    settle();
    EXPECT_FALSE(eng.log().contains("HandleAdLoaded"));  // a destroyed banner reports nothing
    m.RequestBanner();
    settle();
    EXPECT_TRUE(eng.log().contains("HandleAdLoaded event received"));
}

// One row of the rewarded video test. The level is checked only when a line is expected, so it
// plays no part in the row with an empty one.
struct RewardCase {
    const char* mode;
    std::string line;  // "" when no result is logged
    LogLevel level;
};

TEST_F(AdsManager, the_rewarded_video_logs_how_it_ended) {
    const RewardCase cases[] = {
        {"fill", "The ad was successfully shown.", LogLevel::Info},
        {"video-skip", "The ad was skipped before reaching the end.", LogLevel::Info},
        {"interstitial", "", LogLevel::Info},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.mode);
        iwtest::TestEngine fresh;
        fresh->service<AdSimulator>().set_mode(c.mode);
        auto& m = add_manager(*fresh);
        AdSimulator& sim = fresh->service<AdSimulator>();
        fresh->run_frames(sim.timing().load_frames + 1);
        fresh->call(m, "ShowRewardedAd");
        // The extra tenth of a second carries the run past the end of the video, so its result has
        // arrived before the log is read.
        fresh->run_seconds(sim.timing().video_seconds + 0.1);
        EXPECT_EQ(fresh.log().contains("The ad"), !c.line.empty()) << fresh.log_text();
        if (!c.line.empty()) {
            EXPECT_TRUE(fresh.log().contains(c.level, c.line));
        }
    }
    auto& m = make_manager();
    // None of the modes in the table ends in a failure, so the handler is called directly. This
    // outcome is logged as an error, while the other two are plain information.
    m.HandleShowResult(ShowResult::Failed);
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "The ad failed to be shown."));
}

TEST_F(AdsManager, the_three_rewarded_videos_show_the_rewarded_placement) {
    auto& m = make_manager();
    settle();
    for (const char* op : {"ShowVideoUnlockLevels", "ShowVideoGiveCash", "ShowVideoSkiThisLevel"}) {
        SCOPED_TRACE(op);
        // Without this, the line from the previous operation would satisfy the check for the next
        // one.
        eng.log().clear_captured();
        eng->call(m, op);
        EXPECT_TRUE(eng.log().contains("ads: video shown (placement rewardedVideo)")) << eng.log_text();
        wait_off_screen();
        EXPECT_FALSE(eng.log().contains(LogLevel::Error, "")) << eng.log_text();
        // The video just shown has been used, so the network gets its load time before the next
        // operation needs another.
        eng->run_frames(sim().timing().load_frames);
    }
}

TEST_F(AdsManager, the_event_handlers_write_their_lines) {
    auto& m = make_manager();
    settle();
    // Drops the lines that the loads wrote while settling, so the list below begins with the
    // banner's own events.
    eng.log().clear_captured();
    m.ShowBanner();
    sim().tap_ad();
    eng->step_frame();
    m.ShowInterstitial();
    // The opened event must be delivered before the tap, because the expected list has it ahead of
    // the left-application event.
    eng->step_frame();
    sim().tap_ad();
    wait_off_screen();
    std::vector<std::string> handled;
    for (auto& l : eng.log().captured())
        if (l.text.starts_with("Handle")) handled.push_back(l.text);
    EXPECT_EQ(handled, (std::vector<std::string>{
                           "HandleAdOpened event received",
                           "HandleAdLeftApplication event received",
                           "HandleAdClosed event received",
                           "HandleInterstitialOpened event received",
                           "HandleInterstitialLeftApplication event received",
                           "HandleInterstitialClosed event received",
                       }));
}

TEST_F(AdsManager, a_scene_change_drops_the_instance_and_its_adverts) {
    make_manager();
    eng->step_frame();
    eng->request_scene("Plain", [](Engine&) {});
    // The requested scene replaces the old one during this frame. The old manager and its adverts
    // go with it, and the static instance becomes null.
    eng->step_frame();
    EXPECT_FALSE(AdsManagerAM::instance);
    AdRequests::ShowBanner(*eng);
    AdRequests::ShowInterstitial(*eng);
    EXPECT_EQ(eng.log().count("this scene has no AdsManagerAM"), 2);
    EXPECT_TRUE(
        eng.log().contains(LogLevel::Warning, "ads: ShowBanner not served: this scene has no AdsManagerAM"));
    // The old scene sent its requests one frame before it ended. These frames cover the time at
    // which they would have answered, so a callback kept past the change would show up here.
    settle();
    EXPECT_FALSE(eng.log().contains("Handle"));  // the old scene's loads answer no one

    AdsManagerAM* next = nullptr;
    // The callback runs inside the next step_frame and writes through a reference to next, so that
    // variable has to stay alive until then.
    eng->request_scene("WithAds",
                       [&next](Engine& e) { next = &e.create_object("Ads").add_component<AdsManagerAM>(); });
    eng->step_frame();
    EXPECT_EQ(AdsManagerAM::instance.get(), next);
}

}  // namespace
