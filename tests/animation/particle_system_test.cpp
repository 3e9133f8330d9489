// Particle systems as timed effects.
#include "animation/particle_system.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "support/test_engine.h"

namespace engine {
namespace {

// Steps an engine frame by frame and checks when particle systems start, carry on, finish and
// stop. Each test gets its own engine and builds its systems through make(). Time is counted in
// frames of 1/60 s, so a 0.5 s duration is still playing after 29 frames and over after 30.
class ParticleTest : public ::testing::Test {
protected:
    ParticleTest() { eng->step_frame(); }  // past frame 0, whose clock does not move
    ParticleSystem& make(const char* name, float duration, GameObject* parent = nullptr) {
        auto& p = eng->create_object(name, parent).add_component<ParticleSystem>();
        p.duration = duration;
        return p;
    }
    iwtest::TestEngine eng;
};

TEST_F(ParticleTest, a_play_lasts_its_duration_in_scaled_time_or_until_stopped_when_looping) {
    ParticleSystem& once = make("Stars", 0.5f);
    ParticleSystem& loop = make("Smoke", 0.5f);
    loop.loop = true;
    once.play();
    loop.play();
    eng->run_frames(29);
    EXPECT_TRUE(once.is_playing());
    EXPECT_NEAR(once.elapsed(), 29.0f / 60, 1e-4f);
    eng->step_frame();
    EXPECT_FALSE(once.is_playing()) << "0.5 s is 30 frames";
    EXPECT_EQ(once.elapsed(), 0);

    // A finished system can be played again from zero. The 100 frames at scale 0 add nothing, so
    // it still needs its full 30 once the scale is back at 1.
    once.play();
    eng->time().set_time_scale(0);
    eng->run_frames(100);
    EXPECT_TRUE(once.is_playing()) << "frozen at time scale 0";
    eng->time().set_time_scale(1);
    eng->run_frames(30);
    EXPECT_FALSE(once.is_playing());

    // The loop has now run 60 scaled frames, 1 s or twice its duration, without ending.
    EXPECT_TRUE(loop.is_playing());
    loop.stop();
    EXPECT_FALSE(loop.is_playing());
}

TEST_F(ParticleTest, play_goes_on_rather_than_restarting_and_reaches_child_systems) {
    ParticleSystem& parent = make("newStar", 1);
    ParticleSystem& child = make("sparks", 1, &parent.object());
    parent.play();
    eng->run_frames(30);
    // A restart here would put elapsed() back to 0 instead of leaving it at 30/60.
    parent.play();
    EXPECT_NEAR(parent.elapsed(), 0.5f, 1e-4f) << "a running play is not restarted";
    EXPECT_TRUE(child.is_playing());
    parent.stop();
    EXPECT_FALSE(child.is_playing());
    child.play();
    EXPECT_FALSE(parent.is_playing()) << "a child plays alone";
}

TEST_F(ParticleTest, play_on_start_follows_activation_and_an_inactive_system_does_not_play) {
    auto& o = eng->create_object("BallParticle");
    o.set_active(false);
    auto& p = o.add_component<ParticleSystem>();
    p.play_on_start = true;
    p.play();
    EXPECT_FALSE(p.is_playing());
    // No frame is stepped before the next check, so activation itself has to start the play.
    o.set_active(true);
    EXPECT_TRUE(p.is_playing());
    o.set_active(false);
    EXPECT_FALSE(p.is_playing());
}

}  // namespace
}  // namespace engine
