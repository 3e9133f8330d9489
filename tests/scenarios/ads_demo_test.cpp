// The ads demo through the real executable: the same buttons, with the networks filling and not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_support.h"

namespace {

class AdsDemo : public iwtest::ScenarioTest {
protected:
    // Runs the demo with the networks in `mode` and returns the lines that start with "ads: " or
    // "Handle" or the rewarded-video result, in order, without their frame numbers.
    std::vector<std::string> ad_lines(const std::string& mode) {
        const std::string data = IW_SOURCE_DATA_DIR;
        iwtest::RunResult r = run_scene(
            {data + "/scenes/AdsDemo.json", "--input", data + "/scenes/AdsDemo.input", "--ads", mode});
        EXPECT_EQ(r.status, 0) << r.output();
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find('\n', start);
            if (end == std::string::npos) end = log.size();
            std::string line = log.substr(start, end - start);
            start = end + 1;
            size_t text = line.find("] ");
            if (text == std::string::npos) continue;
            line = line.substr(text + 2);
            if (line.rfind("ads: ", 0) == 0 || line.rfind("Handle", 0) == 0 ||
                line.rfind("The ad was", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(AdsDemo, with_fill_every_button_is_served_in_order) {
    std::vector<std::string> expected = {
        "ads: banner-and-interstitial network initialised (app id ironwing-demo~app)",
        "ads: banner created (ad unit ironwing-demo/banner, standard size, top)",
        "ads: banner requested",
        "ads: interstitial created (ad unit ironwing-demo/interstitial)",
        "ads: interstitial requested",
        "ads: video network initialised (game id 1000001, test mode on)",
        "HandleAdLoaded event received",
        "HandleInterstitialLoaded event received",
        "ads: banner shown",
        "ads: interstitial shown",  // ShowAd 1: the interstitial
        "HandleInterstitialOpened event received",
        "HandleInterstitialClosed event received",
        "ads: video shown",  // ShowAd 2: a video
        "ads: video finished",
        "ads: video shown",  // ShowAd 3: the interstitial is used up, so a video and a fresh request
        "ads: interstitial destroyed",
        "ads: interstitial created (ad unit ironwing-demo/interstitial)",
        "ads: interstitial requested",
        "HandleInterstitialLoaded event received",
        "ads: video finished",
        "ads: video shown",  // the rewarded video
        "ads: video finished",
        "The ad was successfully shown.",
        "ads: banner hidden",  // two requests in one frame, served in order
        "ads: interstitial shown",
        "HandleInterstitialOpened event received",
        "HandleInterstitialClosed event received",
    };
    EXPECT_EQ(ad_lines("fill"), expected) << log;
}

TEST_F(AdsDemo, without_fill_nothing_is_shown_and_each_interstitial_request_fails_once) {
    std::vector<std::string> lines = ad_lines("none");
    std::vector<std::string> head(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), 10));
    std::vector<std::string> expected_head = {
        "ads: banner-and-interstitial network initialised (app id ironwing-demo~app)",
        "ads: banner created (ad unit ironwing-demo/banner, standard size, top)",
        "ads: banner requested",
        "ads: interstitial created (ad unit ironwing-demo/interstitial)",
        "ads: interstitial requested",
        "ads: video network initialised (game id 1000001, test mode on)",
        "HandleFailedToReceiveAd event received with message: No fill",
        "HandleInterstitialFailedToLoad event received with message: No fill",
        "ads: banner shown (no ad loaded)",
        "ads: interstitial destroyed",  // ShowAd with nothing ready asks for a fresh interstitial
    };
    EXPECT_EQ(head, expected_head) << log;
    int failures = 0, shown = 0;
    for (const auto& l : lines) {
        failures += l == "HandleInterstitialFailedToLoad event received with message: No fill";
        shown += l == "ads: interstitial shown" || l == "ads: video shown";
    }
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(failures, 5);  // the first load and the four fresh requests, never retried on their own
}

}  // namespace
