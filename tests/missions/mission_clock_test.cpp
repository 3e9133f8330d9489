// The mission clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mission_scene.h"

using missions_test::MissionScene;

namespace {

TEST(MissionClock, shows_whole_minutes_and_seconds_with_two_digits_at_least) {
    // Fractions are cut off, not rounded: 279.6 is 4 minutes and 39.6 seconds and shows 04:39.
    // Minutes are not folded into hours, so 6000 seconds widen the field to 100:00.
    const std::pair<float, const char*> rows[] = {{279.6f, "04:39"}, {680, "11:20"},  {6000, "100:00"},
                                                  {59.99f, "00:59"}, {0.5f, "00:00"}, {3599.5f, "59:59"}};
    for (auto [seconds, shown] : rows) EXPECT_EQ(game::timerscriptt::format_clock(seconds), shown) << seconds;
}

TEST(MissionClock, counts_from_ok_and_shows_04_59_on_its_first_frame_from_300) {
    MissionScene s({{"CurrentLevel", 1}});
    s.frames(30);
    EXPECT_EQ(s.clockText->text, "");  // still during the briefing
    s.buttons->Ok();
    s.frames(1);
    EXPECT_EQ(s.clockText->text, "04:59");
    // One frame takes 1/60 off 300, leaving about 299.98, which cuts down to 299 whole seconds and
    // so shows 04:59 at once.
    EXPECT_NEAR(s.clock->time, 300 - 1.0f / 60, 1e-4);
}

TEST(MissionClock, stands_still_while_paused) {
    MissionScene s({{"CurrentLevel", 2}});
    s.frames(2);
    s.buttons->Ok();
    s.frames(60);
    s.buttons->Pause();
    s.frames(1);  // the controller applies its hold in its frame tick
    float held = s.clock->time;
    std::string shown = s.clockText->text;
    s.frames(120);
    EXPECT_FLOAT_EQ(s.clock->time, held);
    EXPECT_EQ(s.clockText->text, shown);
}

TEST(MissionClock, fails_the_mission_exactly_once_when_it_runs_out) {
    // 0.05 runs out after about three frames, while 0 and -3 are already over at the first tick.
    // NaN compares false with everything, so it must be treated as expired rather than as time
    // left.
    for (float left : {0.05f, 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(left);
        MissionScene s({{"CurrentLevel", 0}, {"UnlockLevels", 4}});
        s.frames(2);
        s.buttons->Ok();
        s.clock->time = left;
        s.frames(20);
        EXPECT_TRUE(s.failedPanel->active_self());
        EXPECT_TRUE(s.clock->enabled());
        // Each failure asks for one interstitial, so the number of these warnings is the number of
        // times the mission failed.
        EXPECT_EQ(s.eng.log().count("ads: ShowInterstitial not served"), 1);
        s.states->Resume();  // even with the game running again, the expired clock stays silent
        s.frames(20);
        EXPECT_EQ(s.eng.log().count("ads: ShowInterstitial not served"), 1);
        EXPECT_EQ(s.stored("CurrentLevel"), 0);
    }
}

}  // namespace
