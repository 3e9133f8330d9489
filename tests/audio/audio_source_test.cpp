// Audio sources over time, the listener volume, and clip assets.
#include "audio/audio_source.h"

#include <gtest/gtest.h>

#include "animation/test_assets.h"
#include "audio/audio.h"
#include "audio/register.h"
#include "core/engine.h"
#include "support/test_engine.h"

namespace engine {
namespace {

// Plays sources on clips written to an asset folder of the fixture's own and steps the engine a
// frame at a time, so lengths in seconds are checked as counts of frames at 60 a second. make
// gives a source with a clip, trace turns its next frames into a string of # and dots, and log
// counts show that a fault is reported once. The Audio service is shared by the sources of one
// engine and holds the listener volume and the output callback. The AudioClipAsset tests leave the
// fixture aside and call the clip reader directly.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        assets.write("audio/click.json", R"({ "length": 0.25 })");
        assets.write("audio/voice.json", R"({ "length": 0.5, "file": "audio/voice.ogg" })");
        eng->step_frame();  // past frame 0, whose clock does not move
    }
    AudioSource& make(const char* clip = "audio/voice.json", const char* name = "speaker") {
        auto& s = eng->create_object(name).add_component<AudioSource>();
        s.clip = {clip};
        return s;
    }
    // Whether the source plays in each of the next `frames` frames (60 a second).
    std::string trace(AudioSource& s, int frames) {
        // Sampled before the step, so the first mark is the state right after play(), and n marks
        // of # mean that the sound ended during the nth step.
        std::string out;
        for (int i = 0; i < frames; ++i) {
            out += s.is_playing() ? '#' : '.';
            eng->step_frame();
        }
        return out;
    }

    // Declared before eng, whose configuration is taken from it; members are built in this order.
    iwtest::AssetRoot assets;
    iwtest::TestEngine eng{assets.config()};
};

TEST_F(AudioTest, a_source_plays_for_its_clip_length_in_unscaled_time) {
    struct Case {
        const char* what;
        bool loop;
        bool one_shot;  // play_one_shot(click) instead of play()
        float time_scale;
        int frames_playing;  // of the next 60
    } cases[] = {
        {"the clip", false, false, 1, 30},
        {"a one-shot", false, true, 1, 15},
        {"through a pause", false, false, 0, 30},
        {"looping", true, false, 1, 60},
        {"a one-shot ignores loop", true, true, 1, 15},
    };
    // 0.5 s at 60 frames a second is 30 frames, and the 0.25 s click is 15. A time scale of 0
    // leaves the 30 as it is, because the sound runs on unscaled time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource& s = make();
        s.loop = c.loop;
        eng->time().set_time_scale(c.time_scale);
        if (c.one_shot)
            s.play_one_shot({"audio/click.json"});
        else
            s.play();
        EXPECT_EQ(trace(s, 60), std::string(c.frames_playing, '#') + std::string(60 - c.frames_playing, '.'));
        // A looping source would otherwise play on beside the next case's.
        eng->destroy(s.object());
    }
    EXPECT_TRUE(eng.log().captured().empty()) << "sound logs nothing\n" << eng.log_text();
}

TEST_F(AudioTest, one_shots_overlap_the_clip_and_stop_ends_them_all) {
    AudioSource& s = make();
    s.play();
    eng->run_frames(20);
    s.play_one_shot({"audio/click.json"});  // 20/60 + 0.25 s outlasts the clip's 0.5 s
    // The click starts at frame 20 and lasts to frame 35, while the clip ends at 30: 15 more
    // frames of sound, not 10 and not 25.
    EXPECT_EQ(trace(s, 40), std::string(15, '#') + std::string(25, '.'));

    s.loop = true;
    s.play();
    s.play_one_shot({"audio/click.json"});
    // 100 frames outlast both the 15 of the click and the 30 of one pass of the clip, so what
    // still plays can only be the loop.
    eng->run_frames(100);
    EXPECT_TRUE(s.is_playing());
    s.stop();
    EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioTest, play_on_start_plays_when_enabled_and_deactivation_stops_it) {
    register_audio(eng->registry());
    const TypeDesc* type = eng->registry().find("AudioSource");
    ASSERT_NE(type, nullptr);
    eng->begin_batch();  // as a scene loads: fields first, then the hooks
    auto& o = eng->create_object("storyBg");
    Component& c = o.add_component(*type);
    type->field("clip")->set(c, Value::of("audio/voice.json"));
    type->field("loop")->set(c, Value::of(true));
    type->field("playOnStart")->set(c, Value::of(true));
    eng->end_batch();
    auto& s = static_cast<AudioSource&>(c);
    EXPECT_TRUE(s.is_playing());
    o.set_active(false);
    EXPECT_FALSE(s.is_playing());
    s.play();
    EXPECT_FALSE(s.is_playing()) << "an inactive source does not play";
    s.play();
    // play() was refused twice above, yet the message is logged once.
    EXPECT_EQ(eng.log().count("AudioSource is disabled or on an inactive object"), 1) << eng.log_text();
    o.set_active(true);
    EXPECT_TRUE(s.is_playing()) << "enabled again, it plays on start again";
}

TEST_F(AudioTest, the_listener_volume_scales_every_source_and_stays_in_range) {
    Audio& audio = eng->service<Audio>();
    AudioSource& s = make();
    s.volume = 0.5f;
    EXPECT_FLOAT_EQ(audio.listener_volume(), 1);
    EXPECT_FLOAT_EQ(s.effective_volume(), 0.5f);
    struct Case {
        float set, expect;
    } cases[] = {{0, 0}, {0.25f, 0.25f}, {3, 1}, {-1, 0}, {NAN, 0}};
    // Values are held to 0..1, so 3 becomes 1 and -1 becomes 0. NaN is a case of its own, as it
    // fails every ordered comparison with a bound, and it has to end as silence.
    for (const Case& c : cases) {
        audio.set_listener_volume(c.set);
        EXPECT_FLOAT_EQ(audio.listener_volume(), c.expect) << c.set;
    }
    audio.set_listener_volume(1);
    s.mute = true;
    EXPECT_FLOAT_EQ(s.effective_volume(), 0);
}

TEST_F(AudioTest, the_output_hears_plays_one_shots_and_stops) {
    std::vector<std::string> heard;
    eng->service<Audio>().set_output([&](const Audio::Sound& s) {
        // Indexed by the value of Sound::kind, so the order must stay that of the enumeration.
        const char* kind[] = {"play", "one-shot", "stop"};
        heard.push_back(std::string(kind[static_cast<int>(s.kind)]) + " " + s.file);
    });
    AudioSource& s = make();
    s.play();
    s.play_one_shot({"audio/click.json"});
    s.stop();
    s.stop();  // nothing plays: nothing to tell
    // The click asset names no file, which leaves its entry ending in a blank, and one stop is
    // reported for the clip and the one-shot together.
    EXPECT_EQ(heard, (std::vector<std::string>{"play audio/voice.ogg", "one-shot ", "stop "}));
}

TEST_F(AudioTest, a_bad_clip_is_one_error_naming_the_file_and_plays_nothing) {
    assets.write("audio/broken.json", R"({ "length": 0 })");
    struct Case {
        const char* clip;
        const char* error;
    } cases[] = {
        {"audio/broken.json", "audio/broken.json: length: expected a number of seconds > 0"},
        {"audio/missing.json", "audio/missing.json: cannot read the clip"},
        {"/etc/passwd", "/etc/passwd: a clip path must name a file inside assets/"},
    };
    // Three attempts on each clip, by both ways of playing, still leave one error in the log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        AudioSource& s = make(c.clip);
        s.play();
        s.play();
        s.play_one_shot({c.clip});
        EXPECT_FALSE(s.is_playing());
        EXPECT_EQ(eng.log().count(c.error), 1) << eng.log_text();
    }
}

TEST(AudioClipAsset, each_fault_names_the_file_and_the_key) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({ "length": 1.5, "file": "audio/a.wav" })", ""},
        {R"({ "file": "a.wav" })", "a.json: length: missing"},
        {R"({ "length": "long" })", "a.json: length: expected a number of seconds > 0"},
        {R"({ "length": 1, "loop": true })", "a.json: loop: unknown key"},
        {R"({ "length": 1, "file": "../secret.wav" })",
         "a.json: file: \"../secret.wav\" is not a path under assets/"},
        {R"([1])", "a.json: (top level): expected an object"},
        {"{ \"length\": 1,\n}", "a.json: line 2, column 1: malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto clip = parse_audio_clip(c.text, "a.json", error);
        if (*c.message == 0) {
            ASSERT_NE(clip, nullptr) << error;
            EXPECT_FLOAT_EQ(clip->length, 1.5f);
            EXPECT_EQ(clip->file, "audio/a.wav");
        } else {
            EXPECT_EQ(clip, nullptr);
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

TEST(AudioClipAsset, the_samples_in_the_data_folder_read_without_error) {
    // A plain engine with the default configuration, so the paths lead to its own data folder and
    // not to the fixture's files.
    Engine engine;
    for (const char* path : {"audio/click.json", "audio/music.json"}) {
        std::string error;
        EXPECT_NE(load_audio_clip(engine.asset_path(path), path, error), nullptr) << error;
    }
}

}  // namespace
}  // namespace engine
