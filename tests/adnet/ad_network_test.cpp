// The simulated advertising networks: fill by mode, timing, event delivery and its guarding.
#include <gtest/gtest.h>

#include "adnet/ad_networks.h"
#include "adnet/banner_view.h"
#include "adnet/interstitial_ad.h"
#include "support/test_engine.h"

using namespace engine;

namespace {

// Writes down what the networks report, as a game component's handlers would.
class Listener : public Component {
public:
    Ref<GameObject> target;  // never set: a handler that uses it meets a missing reference
    // One list for everything this listener hears, so a test can also check the order of events
    // from different adverts.
    std::vector<std::string> heard;

    // The name given here is the one the missing-reference error prints for the field.
    static void describe(Describe<Listener>& d) { d.field("target", &Listener::target); }

    // `who` is copied into each handler, so one listener can follow several adverts and tell them
    // apart. Passing `*this` as the owner ties the subscriptions to the component: once it is
    // destroyed, they are dropped.
    void listen(AdEvents& e, const std::string& who) {
        e.loaded.subscribe(*this, "loaded", [this, who] { heard.push_back(who + " loaded"); });
        e.failed_to_load.subscribe(
            *this, "failed", [this, who](const std::string& m) { heard.push_back(who + " failed: " + m); });
        e.opening.subscribe(*this, "opening", [this, who] { heard.push_back(who + " opening"); });
        e.closed.subscribe(*this, "closed", [this, who] { heard.push_back(who + " closed"); });
        e.left_application.subscribe(*this, "left", [this, who] { heard.push_back(who + " left"); });
    }
    // The result is written as its number: 2 for a finished video, 1 for a skipped one and 0 when
    // none was ready.
    ShowOptions options() {
        ShowOptions o;
        o.result_callback.subscribe(
            *this, "result", [this](ShowResult r) { heard.push_back("result " + std::to_string(int(r))); });
        return o;
    }
};

using Heard = std::vector<std::string>;

// An engine whose simulated networks answer in `mode` from the first frame.
void set_mode(iwtest::TestEngine& eng, const std::string& mode) {
    // Pass only modes the simulator knows: an unknown one is refused with a warning and the
    // previous mode stays in force.
    eng->service<AdSimulator>().set_mode(mode);
}

// Each test gets a new engine whose simulator starts in "fill" mode, so loads succeed unless the
// test changes the mode.
class AdNetwork : public ::testing::Test {
protected:
    AdSimulator& sim() { return eng->service<AdSimulator>(); }
    Listener& listener(const std::string& name = "L") {
        return eng->create_object(name).add_component<Listener>();
    }
    int load_frames() { return sim().timing().load_frames; }
    void run_seconds(double s) { eng->run_seconds(s); }
    // Adverts are locals of the test bodies, so they are released before the engine they were
    // built on.
    iwtest::TestEngine eng;
};

// What each kind of advert should do in one mode: true means it loads, false means it gets no
// fill.
struct FillCase {
    const char* mode;
    bool banner, interstitial, video;
};

TEST(AdNetworkModes, loads_answer_after_a_fixed_number_of_frames_as_the_mode_says) {
    const FillCase cases[] = {
        {"fill", true, true, true},    {"none", false, false, false},    {"interstitial", false, true, false},
        {"video", false, false, true}, {"video-skip", true, true, true},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new engine for each mode keeps loads, events and log lines of one case out of the
        // next.
        iwtest::TestEngine eng;
        set_mode(eng, c.mode);
        auto& l = eng->create_object("L").add_component<Listener>();
        BannerView banner(*eng, "b", AdSize::Banner, AdPosition::Top);
        InterstitialAd interstitial(*eng, "i");
        l.listen(banner.events(), "banner");
        l.listen(interstitial.events(), "interstitial");
        banner.load(AdRequest{});
        interstitial.load(AdRequest{});
        // Videos have no load call of their own: initializing starts the first load, so all three
        // requests begin before the same frame.
        VideoAds::initialize(*eng, "123", false);

        // The answer comes one frame after the wait: if `load_frames` were 3, three frames would
        // pass in silence and the fourth would deliver. That is why the other tests run
        // `load_frames() + 1`.
        eng->run_frames(eng->service<AdSimulator>().timing().load_frames);
        EXPECT_TRUE(l.heard.empty());
        EXPECT_FALSE(VideoAds::is_ready(*eng));
        eng->step_frame();
        // The events are expected in the order of the requests, banner first.
        EXPECT_EQ(l.heard, (Heard{c.banner ? "banner loaded" : "banner failed: No fill",
                                  c.interstitial ? "interstitial loaded" : "interstitial failed: No fill"}));
        EXPECT_EQ(interstitial.is_loaded(), c.interstitial);
        EXPECT_EQ(VideoAds::is_ready(*eng), c.video);
        // Asking without a placement and asking for "rewardedVideo" must give the same answer.
        EXPECT_EQ(VideoAds::is_ready(*eng, "rewardedVideo"), c.video);
    }
}

TEST_F(AdNetwork, unknown_mode_is_refused_and_the_mode_stays) {
    EXPECT_FALSE(sim().set_mode("sometimes"));
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "unknown ads mode \"sometimes\""));
    EXPECT_EQ(sim().mode(), "fill");
    EXPECT_TRUE(sim().set_mode("none"));
    EXPECT_EQ(sim().mode(), "none");
}

TEST_F(AdNetwork, a_shown_interstitial_stays_for_unscaled_seconds_then_is_used_up) {
    auto& l = listener();
    InterstitialAd ad(*eng, "i");
    l.listen(ad.events(), "i");
    ad.load(AdRequest{});
    eng->run_frames(load_frames() + 1);
    ad.show();
    // With the scale at 0 game time stands still, so only a timer on unscaled time can close the
    // advert.
    eng->time().set_time_scale(0);  // a paused game still sees the advert end
    // `show()` uses up the loaded advert at once, not when it closes.
    EXPECT_FALSE(ad.is_loaded());
    eng->step_frame();
    EXPECT_EQ(l.heard, (Heard{"i loaded", "i opening"}));
    EXPECT_TRUE(sim().interstitial_on_screen());

    // Checks both sides of the limit: still open 0.1 seconds short of the display time, closed
    // once the rest has run.
    run_seconds(sim().timing().interstitial_seconds - 0.1);
    EXPECT_EQ(l.heard.back(), "i opening");
    run_seconds(0.1);
    EXPECT_EQ(l.heard.back(), "i closed");
    EXPECT_FALSE(sim().interstitial_on_screen());

    ad.show();  // used up: nothing shows until it loads again
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "ads: interstitial not shown: it is not loaded"));
    // Long enough for a load to answer; hearing nothing new shows that an interstitial does not
    // reload itself, unlike a video.
    eng->run_frames(load_frames() + 1);
    EXPECT_EQ(l.heard.back(), "i closed");
    EXPECT_EQ(eng.log().count("ads: interstitial shown"), 1);
}

struct VideoCase {
    const char* mode;
    const char* result;  // what the callback hears
    const char* line;    // what the network logs
};

// The whole list is compared, so a result reported twice would fail as well. With no advert ready,
// the callback must still be called, with 0.
TEST(AdNetworkVideo, a_video_reports_its_result_when_it_ends) {
    const VideoCase cases[] = {
        {"fill", "result 2", "ads: video finished"},
        {"video-skip", "result 1", "ads: video skipped"},
        {"none", "result 0", "ads: video not shown: no advert is ready"},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.mode);
        iwtest::TestEngine eng;
        set_mode(eng, c.mode);
        auto& l = eng->create_object("L").add_component<Listener>();
        AdSimulator& sim = eng->service<AdSimulator>();
        VideoAds::initialize(*eng, "123", true);
        eng->run_frames(sim.timing().load_frames + 1);
        VideoAds::show(*eng, "rewardedVideo", l.options());
        EXPECT_FALSE(VideoAds::is_ready(*eng));  // not while it plays (nor when there is none)
        eng->run_seconds(sim.timing().video_seconds + 0.1);
        EXPECT_EQ(l.heard, (Heard{c.result}));
        EXPECT_TRUE(eng.log().contains(c.line)) << eng.log_text();
    }
}

TEST_F(AdNetwork, after_a_video_ends_the_next_one_is_ready_after_a_fresh_load) {
    VideoAds::initialize(*eng, "123", false);
    eng->run_frames(load_frames() + 1);
    VideoAds::show(*eng);
    EXPECT_TRUE(sim().video_on_screen());
    // The extra 0.1 seconds must stay shorter than a load, or the next video would already be
    // ready at the check below.
    run_seconds(sim().timing().video_seconds + 0.1);
    EXPECT_FALSE(sim().video_on_screen());
    EXPECT_FALSE(VideoAds::is_ready(*eng));
    // No extra frame is needed here: the next load began by itself when the video ended, and the
    // 0.1 seconds past the end already count towards it.
    eng->run_frames(load_frames());
    EXPECT_TRUE(VideoAds::is_ready(*eng));
}

TEST_F(AdNetwork, a_handler_with_a_missing_reference_is_one_error_line_and_the_others_still_run) {
    auto& broken = listener("Broken");
    auto& fine = listener("Fine");
    BannerView banner(*eng, "b", AdSize::Banner, AdPosition::Top);
    // Subscribed before `fine`, so a failure that stopped delivery would keep `fine` from hearing
    // the event. `target` is empty, so using it raises the error, which is logged with the
    // object's name, the component, the handler name given here and the field.
    banner.events().loaded.subscribe(broken, "HandleAdLoaded",
                                     [&broken] { broken.target->set_active(false); });
    fine.listen(banner.events(), "banner");
    banner.load(AdRequest{});
    eng->run_frames(load_frames() + 1);
    EXPECT_EQ(fine.heard, (Heard{"banner loaded"}));
    ASSERT_EQ(eng.log().count("missing reference"), 1) << eng.log_text();
    EXPECT_TRUE(eng.log().contains(LogLevel::Error,
                                   "\"Broken\" Listener.HandleAdLoaded: missing reference field \"target\""));
}

TEST_F(AdNetwork, events_of_a_destroyed_advert_or_of_a_gone_owner_are_dropped) {
    auto& l = listener();
    auto& gone = listener("Gone");
    BannerView banner(*eng, "b", AdSize::Banner, AdPosition::Top);
    InterstitialAd interstitial(*eng, "i");
    l.listen(banner.events(), "banner");
    gone.listen(interstitial.events(), "interstitial");
    banner.load(AdRequest{});
    interstitial.load(AdRequest{});
    // Both removals happen while the loads are still pending, so the answers arrive for a
    // destroyed banner and for a listener that is gone.
    banner.destroy();
    // `gone` must not be read after this; the interstitial's own state is checked instead.
    eng->destroy(gone.object());
    eng->run_frames(load_frames() + 1);
    EXPECT_TRUE(l.heard.empty());
    EXPECT_TRUE(interstitial.is_loaded());  // the advert loaded; only its listener is gone
    banner.show();
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "ads: banner show ignored: the banner was destroyed"));
    EXPECT_FALSE(banner.is_visible());
}

TEST_F(AdNetwork, a_handler_may_replace_the_advert_that_raised_its_event) {
    auto& l = listener();
    auto ad = std::make_unique<InterstitialAd>(*eng, "i");
    // `ad` is captured by reference, so the assignment replaces the test's own variable and
    // destroys the first advert while its event is still being delivered. The new advert gets no
    // subscriptions, so its load neither replaces it again nor adds to `heard`.
    ad->events().loaded.subscribe(l, "replace", [&] {
        ad = std::make_unique<InterstitialAd>(*eng, "j");  // the raising advert is released here
        ad->load(AdRequest{});
    });
    l.listen(ad->events(), "first");
    ad->load(AdRequest{});
    eng->run_frames(load_frames() + 1);
    EXPECT_EQ(l.heard, (Heard{"first loaded"}));  // the copy of the list still runs
    // The second load was requested during the last frame of the run above, so it needs only
    // `load_frames()` more.
    eng->run_frames(load_frames());
    EXPECT_TRUE(ad->is_loaded());
    // One request from each advert; a third would mean that the handler had run again.
    EXPECT_EQ(sim().request_count(AdKind::Interstitial), 2);
}

// The simulator is in "fill" mode, so the failure comes from the request itself and not from a
// lack of adverts. It arrives through `failed_to_load`, the same event that reports no fill.
TEST_F(AdNetwork, an_advert_without_an_ad_unit_id_fails_to_load_with_a_clear_message) {
    auto& l = listener();
    InterstitialAd ad(*eng, "");
    l.listen(ad.events(), "i");
    ad.load(AdRequest{});
    eng->run_frames(load_frames() + 1);
    EXPECT_EQ(l.heard, (Heard{"i failed: Invalid request: no ad unit id"}));
}

}  // namespace
