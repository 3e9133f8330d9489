// Sprite animators: clips by name, wrap modes, stop and reset, and where they are found.
#include "sprite2d/sprite_animator.h"

#include "sprite2d/sprite.h"
#include "sprite_fixture.h"

using namespace engine;
using sprite_test::SpriteFixture;

namespace {

// Runs small clips through real engine frames and checks which sprite name each animator leaves on
// the Sprite beside it. A test builds an object carrying both components, starts a clip, advances
// the engine, then reads the animator's state or the Sprite's name. The clips run at 10 fps
// against 60 engine frames a second, so one clip frame lasts six engine frames, and the frame
// counts in the tests follow from that.
class Animators : public SpriteFixture {
protected:
    SpriteAnimator& make(const std::string& name, bool play_on_start = false, GameObject* parent = nullptr) {
        // The batch holds back the creation hooks until the fields are set; otherwise they would
        // run before the paths, the default clip and playOnStart have their values.
        eng->begin_batch();
        GameObject& o = eng->create_object(name, parent);
        auto& s = o.add_component<Sprite>();
        s.collection.path = "sprites/kit.json";
        s.spriteName = "a";
        auto& a = o.add_component<SpriteAnimator>();
        a.library.path = "sprites/kit_anim.json";
        a.defaultClip = "walk";
        a.playOnStart = play_on_start;
        eng->end_batch();
        return a;
    }
    // The sprite shown after each of `frames` frames.
    std::vector<std::string> shown(SpriteAnimator& a, int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            eng->step_frame();
            out.push_back(a.require_component<Sprite>().spriteName);
        }
        return out;
    }
    static std::vector<std::string> expand(std::initializer_list<const char*> per_tenth) {
        std::vector<std::string> out;
        for (const char* s : per_tenth)
            for (int i = 0; i < 6; ++i) out.push_back(s);  // 10 fps at 60 frames a second
        return out;
    }
};

TEST_F(Animators, clips_step_through_their_frames_by_wrap_mode) {
    struct Case {
        const char* clip;
        std::vector<std::string> want;
        bool playing_after;
    };
    const Case cases[] = {
        {"walk", expand({"f1", "f2", "f3", "f1", "f2", "f3", "f1"}), true},
        {"swing", expand({"f1", "f2", "f3", "f2", "f1", "f2", "f3"}), true},
        {"hop", expand({"f1", "f2", "f2", "f2", "f2", "f2", "f2"}), false},
    };
    for (const Case& c : cases) {
        SpriteAnimator& a = make(c.clip);
        ASSERT_TRUE(a.play(c.clip));
        EXPECT_EQ(a.require_component<Sprite>().spriteName, "f1") << "the first frame shows at once";
        // With the state before the first frame in front, element k is the clip at k / 60 s.
        std::vector<std::string> got = shown(a, 42);
        got.insert(got.begin(), "f1");
        got.pop_back();
        EXPECT_EQ(got, c.want) << c.clip;
        EXPECT_EQ(a.is_playing(), c.playing_after) << c.clip;
        EXPECT_EQ(a.current_clip(), c.clip);
    }
}

TEST_F(Animators, stop_holds_the_frame_and_reset_shows_the_first_again) {
    SpriteAnimator& a = make("toyNeedle");
    Sprite& sprite = a.require_component<Sprite>();
    a.play("walk");
    // Seven frames are about 0.117 s, just past the change at 0.1 s. Had the clip run on for the
    // next 30 frames, frame 37 would fall in the seventh slot, which is f1 again, so a stop that
    // failed would show.
    eng->run_frames(7);
    EXPECT_EQ(sprite.spriteName, "f2");
    a.stop();
    eng->run_frames(30);
    EXPECT_EQ(sprite.spriteName, "f2");
    EXPECT_FALSE(a.is_playing());
    a.reset_to_first_frame();
    EXPECT_EQ(sprite.spriteName, "f1");
    EXPECT_EQ(a.current_frame(), 0);
    EXPECT_FALSE(a.is_playing());
    a.play("hop");
    a.play("hop");  // the clip already playing keeps going
    eng->run_frames(6);
    EXPECT_EQ(sprite.spriteName, "f2");
    // Changing to another clip shows its first frame inside play(), with no engine step between.
    a.play("walk");
    EXPECT_EQ(sprite.spriteName, "f1");
}

TEST_F(Animators, play_on_start_plays_the_default_clip_and_time_scale_zero_holds_it) {
    SpriteAnimator& a = make("shape", true);
    eng->step_frame();
    EXPECT_TRUE(a.is_playing());
    EXPECT_EQ(a.current_clip(), "walk");
    eng->time().set_time_scale(0);
    eng->run_frames(30);
    EXPECT_EQ(a.current_frame(), 0);
    eng->time().set_time_scale(1);
    // Clip frame 1 covers the sixth to the eleventh frame of play, so the result is the same
    // whether or not the starting step counted.
    eng->run_frames(6);
    EXPECT_EQ(a.current_frame(), 1);
}

TEST_F(Animators, an_animator_on_an_inactive_object_does_not_advance) {
    SpriteAnimator& a = make("hand");
    a.play("walk");
    a.object().set_active(false);
    eng->run_frames(20);
    EXPECT_EQ(a.current_frame(), 0);
    // No second play() follows: the clip stays current while the object is inactive and goes on
    // from there.
    a.object().set_active(true);
    eng->run_frames(6);
    EXPECT_EQ(a.current_frame(), 1);
}

TEST_F(Animators, bad_requests_are_reported_and_change_nothing) {
    SpriteAnimator& a = make("a");
    a.play("walk");
    EXPECT_FALSE(a.play("run"));
    EXPECT_EQ(a.current_clip(), "walk");
    EXPECT_TRUE(eng.log().contains(LogLevel::Warning, "\"run\"")) << eng.log_text();

    // Drops the warning about "run", so that the count below covers the broken clip alone.
    eng.log().clear_captured();
    a.play("broken");  // frames missing from the collection: one warning, they are skipped
    eng->run_frames(40);
    // Playing a clip that is already current does not start it again, so "walk" comes between to
    // make the second "broken" a real start. Even then its missing frames are not reported twice.
    a.play("walk");
    a.play("broken");
    EXPECT_EQ(lines(LogLevel::Warning), 1) << eng.log_text();
    EXPECT_TRUE(eng.log().contains("\"nope\"")) << eng.log_text();

    GameObject& bare = eng->create_object("bare");
    auto& lonely = bare.add_component<SpriteAnimator>();
    // With a library set, the Sprite is what this object still lacks, and play() throws for it
    // instead of returning false.
    lonely.library.path = "sprites/kit_anim.json";
    EXPECT_THROW(lonely.play("walk"), MissingReference);
}

TEST_F(Animators, the_first_animator_is_found_on_the_object_or_below_it) {
    GameObject& root = eng->create_object("tool");
    GameObject& child0 = eng->create_object("c0", &root);
    SpriteAnimator& deep = make("c1a", false, &child0);
    SpriteAnimator& later = make("c1", false, &root);
    // The search goes depth first: "c1a" lies two levels down under the first child, yet wins over
    // "c1", which is directly under the root but in a later branch.
    EXPECT_EQ(first_sprite_animator(root), &deep);
    EXPECT_EQ(first_sprite_animator(later.object()), &later);
    EXPECT_EQ(first_sprite_animator(eng->create_object("empty")), nullptr);
}

}  // namespace
