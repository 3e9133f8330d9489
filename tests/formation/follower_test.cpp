// Follower patterns and locking into the slot: burst movement over time, the straight steering near
// the slot, out-of-range patterns, and the glide and turn of the lock-in.
#include "formation_fixture.h"

namespace formation_test {
namespace {

class Follower : public FormationTest {
protected:
    // A follower with a fixed pattern and one free slot `distance` ahead of it (group -1).
    FlrMain& patterned(FlrBehaviourType pattern, float distance, const std::string& name = "F") {
        GameObject& s = eng->create_object(name + "Slot");
        s.set_tag("PosFor");
        s.set_position({0, 0, distance});
        s.add_component<PosForScript>().m_PositionType = PosType::Formation;
        FlrMain& f = follower(name);
        f.m_eBehaviour = pattern;
        f.m_bEnableBehaviours = false;  // the start-up keeps the pattern...
        return f;
    }
    FlrBehaviour& behaviour(FlrMain& f) { return *f.get_component<FlrBehaviour>(); }
};

TEST_F(Follower, wavey_advances_twice_the_move_speed_and_weaves_sideways) {
    FlrMain& f = patterned(FlrBehaviourType::Wavey, 50);
    eng->step_frame();
    f.BehvrEnabled(true);  // ...and the bursts run from the next pass on
    eng->run_frames(49);   // to just before the pass at 1 s
    const Vec3 start = f.object().position();
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        eng->step_frame();
        widest = std::max(widest, std::abs(f.object().position().x));
    }
    const float advanced = f.object().position().z - start.z;
    EXPECT_NEAR(advanced, 6 * 0.95f, 0.2f);  // a burst lasts the interval minus 0.05 s
    EXPECT_GT(widest, 0.005f);
    EXPECT_LT(widest, 0.3f);
    EXPECT_STREQ(behaviour(f).burst_name(), "");
    EXPECT_FALSE(f.get_component<GotoObject>()->AutoMove());
}

TEST_F(Follower, rand_speed_bursts_hold_one_speed_between_zero_and_twice_the_move_speed) {
    std::vector<FlrMain*> all;
    for (int i = 0; i < 8; ++i)
        all.push_back(&patterned(FlrBehaviourType::RandSpeed, 50 + i, "F" + std::to_string(i)));
    eng->step_frame();
    for (auto* f : all) f->BehvrEnabled(true);
    eng->run_frames(51);
    for (auto* f : all) {
        FlrBehaviour& b = behaviour(*f);
        ASSERT_STREQ(b.burst_name(), "RandMove");
        const float speed = b.burst_speed();
        EXPECT_GE(speed, 0);
        EXPECT_LE(speed, 6);
        const Vec3 before = f->object().position();
        eng->step_frame();
        EXPECT_NEAR(Vec3::distance(before, f->object().position()), speed * 0.02f, 1e-3f);
        EXPECT_EQ(b.burst_speed(), speed);
    }
}

TEST_F(Follower, offset_bursts_run_straight_within_ten_degrees_of_the_slot) {
    FlrMain& f = patterned(FlrBehaviourType::Offset, 50);
    eng->step_frame();
    f.BehvrEnabled(true);
    eng->run_frames(51);
    ASSERT_STREQ(behaviour(f).burst_name(), "OffsetMove");
    const Quat heading = f.object().rotation();
    const float off = Vec3::angle(f.object().forward(), Vec3(0, 0, 50) - f.object().position());
    EXPECT_LE(off, 10.5f);
    eng->run_frames(10);
    EXPECT_TRUE(Quat::angle(heading, f.object().rotation()) < 0.01f);
}

TEST_F(Follower, near_the_slot_every_pattern_steers_straight) {
    for (FlrBehaviourType pattern :
         {FlrBehaviourType::Wavey, FlrBehaviourType::RandSpeed, FlrBehaviourType::Offset}) {
        FlrMain& f = patterned(pattern, 3.5f);
        eng->step_frame();
        f.BehvrEnabled(true);
        eng->run_frames(50);
        EXPECT_STREQ(behaviour(f).burst_name(), "BaseMove") << static_cast<int>(pattern);
        eng->destroy(f.object());
        eng->destroy(*eng->find("FSlot"));
        eng->step_frame();
    }
}

TEST_F(Follower, a_pattern_outside_the_members_never_moves) {
    for (int value : {0, 5}) {
        FlrMain& f = patterned(static_cast<FlrBehaviourType>(value), 10);
        eng->step_frame();
        f.BehvrEnabled(true);
        eng->run_frames(150);
        EXPECT_TRUE(f.object().position() == Vec3(0, 0, 0)) << value;
        EXPECT_NE(f.get_component<GetObject>()->ObjFound(), nullptr);
        eng->destroy(f.object());
        eng->destroy(*eng->find("FSlot"));
        eng->step_frame();
    }
}

TEST_F(Follower, a_normal_follower_walks_to_its_slot_and_settles_into_it) {
    FlrMain& f = patterned(FlrBehaviourType::Normal, 8);
    GameObject& s = *eng->find("FSlot");
    s.set_euler_angles({0, 30, 0});
    eng->run_seconds(8);
    EXPECT_LT(Vec3::distance(f.object().position(), s.position()), 0.05f);
    EXPECT_LT(Quat::angle(f.object().rotation(), s.rotation()), 3.0f);
}

TEST_F(Follower, the_glide_weight_is_seconds_so_its_reach_depends_on_the_period) {
    struct Case {
        float period;
        float gap_after_glide;  // of the 1.05 units
    };
    for (Case c : {Case{1, 0.021f}, Case{0.5f, 0.546f}, Case{1.5f, 0}}) {
        FlrMain& f = patterned(FlrBehaviourType::Normal, 1.05f);
        f.m_fMoveSpeed = 0;  // only the lock-in moves it
        f.m_fRotateInterval = c.period;
        GameObject& s = *eng->find("FSlot");
        s.set_euler_angles({0, 90, 0});
        auto& lock = *f.get_component<FlrLockIntoForm>();
        // Pass 1 finds nothing yet, pass 2 adopts the slot, pass 3 starts the glide.
        int frames = 0;
        while (!lock.gliding() && frames < 400) eng->step_frame(), ++frames;
        ASSERT_TRUE(lock.gliding());
        EXPECT_NEAR(frames * 0.02f, 2 * c.period, 0.03f);
        while (lock.gliding()) eng->step_frame();
        EXPECT_NEAR(Vec3::distance(f.object().position(), s.position()), c.gap_after_glide, 0.03f)
            << c.period;
        EXPECT_TRUE(lock.turning());
        while (lock.turning()) eng->step_frame();
        const float turned = Quat::angle(f.object().rotation(), s.rotation());
        if (c.period >= 1)
            EXPECT_LT(turned, 2.5f) << c.period;
        else
            EXPECT_NEAR(turned, 45, 3) << c.period;  // half a second of weight: about half of 90
        eng->destroy(f.object());
        eng->destroy(s);
        eng->step_frame();
    }
}

TEST_F(Follower, a_new_slot_is_adopted_without_a_glide_in_that_pass) {
    FlrMain& f = patterned(FlrBehaviourType::Normal, 0.5f);
    f.m_fMoveSpeed = 0;
    auto& lock = *f.get_component<FlrLockIntoForm>();
    eng->run_frames(60);  // passes at 0 and 1 s: nothing, then the slot is adopted
    EXPECT_EQ(lock.m_goObjFound.get(), eng->find("FSlot"));
    EXPECT_FALSE(lock.gliding());
}

}  // namespace
}  // namespace formation_test
