// The offline mixer and what a window hears of the audio sources, rendered to a buffer and compared
// by level, not by bytes.
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "audio/audio.h"
#include "audio/audio_playback.h"
#include "audio/audio_source.h"
#include "support/test_engine.h"
#include "ui/canvas.h"

using namespace engine;

namespace {

// Renders sound into float buffers and judges it by loudness: tone makes a sine clip in memory,
// and render advances a Mixer and returns the level and peak of that stretch. The first tests
// drive Mixer alone, and the Wav test feeds parse_wav bytes built by hand. Playback then puts
// AudioPlayback between an engine's sources and a mixer; there a change to a source, the listener
// or the time scale is heard after playback.update() and the next render. The last test holds the
// clips in the data folder against their sound files.
std::shared_ptr<const PcmClip> tone(double seconds, float amplitude = 0.5f, int rate = 22050) {
    auto clip = std::make_shared<PcmClip>();
    clip->rate = rate;
    clip->samples.resize(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<int16_t>(amplitude * 32767 * std::sin(2 * M_PI * 440 * i / rate));
    return clip;
}

// Root-mean-square level of `seconds` of the mix, and the largest sample.
struct Level {
    float rms = 0, peak = 0;
};
// Each call continues where the last one stopped, so successive calls hear successive stretches.
// The buffer holds two floats a frame, left and right in turn, while mix() counts frames: 0.5 s at
// 44100 is 22050 frames and 44100 floats.
Level render(Mixer& mixer, double seconds) {
    std::vector<float> buffer(static_cast<size_t>(seconds * mixer.rate()) * 2);
    mixer.mix(buffer.data(), static_cast<int>(buffer.size() / 2));
    Level l;
    double sum = 0;
    for (float x : buffer) sum += x * x, l.peak = std::max(l.peak, std::fabs(x));
    l.rms = static_cast<float>(std::sqrt(sum / std::max<size_t>(buffer.size(), 1)));
    return l;
}

TEST(Mixer, two_sounds_sum_and_loud_ones_are_limited) {
    Mixer one(44100), two(44100), loud(44100);
    one.play(tone(1), {});
    two.play(tone(1), {});
    two.play(tone(1), {});
    for (int i = 0; i < 6; ++i) loud.play(tone(1, 1.0f), {});
    const Level a = render(one, 0.5), b = render(two, 0.5), c = render(loud, 0.5);
    // The same tone started twice at once is in phase, so the samples and with them the level
    // double; unrelated sounds would give about 1.41.
    EXPECT_NEAR(b.rms / a.rms, 2.0f, 0.05f);
    // Six tones at full amplitude would add up to about 6; the mix has to stay within 1 but still
    // come close to it.
    EXPECT_LE(c.peak, 1.0f);
    EXPECT_GT(c.peak, 0.9f);
}

TEST(Mixer, source_and_listener_volume_scale_the_level) {
    struct Case {
        float volume, master, expected_ratio;
    } cases[] = {{1, 1, 1}, {0.5f, 1, 0.5f}, {1, 0.25f, 0.25f}, {0.5f, 0.5f, 0.25f}, {1, 0, 0}};
    // Dividing by a render at full volume cancels the tone's own level and leaves volume times
    // master, as 0.5 x 0.5 = 0.25.
    Mixer reference;
    reference.play(tone(1), {});
    const float full = render(reference, 0.3).rms;
    for (const Case& c : cases) {
        Mixer m;
        m.set_master(c.master);
        m.play(tone(1), {.volume = c.volume});
        EXPECT_NEAR(render(m, 0.3).rms / full, c.expected_ratio, 0.01f) << c.volume << " x " << c.master;
    }
}

TEST(Mixer, a_one_shot_ends_at_its_length_and_a_loop_goes_on) {
    Mixer m(22050);
    const int once = m.play(tone(0.2), {});
    const int looped = m.play(tone(0.2), {.loop = true});
    render(m, 0.15);
    EXPECT_TRUE(m.playing(once));
    // 0.15 + 0.1 s is past the 0.2 s of the clip. The 0.5 s rendered at the end then crosses the
    // loop's end twice or more, and silence after one pass would pull the level down.
    render(m, 0.1);
    EXPECT_FALSE(m.playing(once));
    EXPECT_TRUE(m.playing(looped));
    EXPECT_GT(render(m, 0.5).rms, 0.2f);
}

TEST(Mixer, pitch_plays_faster_and_pan_moves_between_sides) {
    Mixer m(22050);
    // At pitch 2 the 0.4 s last 0.2 s, less than the 0.25 s rendered.
    const int fast = m.play(tone(0.4), {.pitch = 2});
    render(m, 0.25);
    EXPECT_FALSE(m.playing(fast));
    Mixer side(22050);
    side.play(tone(1), {.pan = 1});
    std::vector<float> buffer(2000);
    side.mix(buffer.data(), 1000);
    float left = 0, right = 0;
    for (size_t i = 0; i < buffer.size(); i += 2)
        left += std::fabs(buffer[i]), right += std::fabs(buffer[i + 1]);
    EXPECT_LT(left, 0.01f * right);
}

TEST(Wav, reads_pcm_and_refuses_what_it_is_not) {
    std::vector<uint8_t> wav = {'R',  'I',  'F', 'F', 0,    0,    0, 0, 'W',  'A',  'V',  'E',
                                'f',  'm',  't', ' ', 16,   0,    0, 0, 1,    0,    1,    0,
                                0x22, 0x56, 0,   0,   0x44, 0xAC, 0, 0, 2,    0,    16,   0,
                                'd',  'a',  't', 'a', 4,    0,    0, 0, 0x10, 0x00, 0xF0, 0xFF};
    std::string error;
    auto clip = parse_wav(wav, "a.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->rate, 22050);
    EXPECT_EQ(clip->samples, (std::vector<int16_t>{16, -16}));
    wav[40] = 0xFF;  // the data chunk now runs past the end
    EXPECT_FALSE(parse_wav(wav, "a.wav", error));
    EXPECT_NE(error.find("a.wav: "), std::string::npos);
    EXPECT_FALSE(parse_wav({'R', 'I', 'F', 'F'}, "b.wav", error));
}

// A scene's sources through the playback bridge, with a data root of its own holding one clip.
class Playback : public ::testing::Test {
protected:
    struct DataRoot {
        // Named after the running test, so that tests do not write into or remove each other's
        // folder.
        std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("iw-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        DataRoot() {
            std::filesystem::create_directories(path / "assets" / "audio");
            std::ofstream(path / "assets" / "audio" / "beep.json")
                << R"({ "length": 0.5, "file": "audio/beep.wav" })";
            write_wav(path / "assets" / "audio" / "beep.wav", *tone(0.5));
        }
        ~DataRoot() { std::filesystem::remove_all(path); }
    };
    static void write_wav(const std::filesystem::path& file, const PcmClip& clip) {
        std::ofstream out(file, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t bytes = static_cast<uint32_t>(clip.samples.size() * 2);
        out << "RIFF";
        // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8
        // for the data header make 36, plus the samples.
        u32(36 + bytes);
        out << "WAVEfmt ";
        // Chunk size 16, format 1 for PCM, one channel, the rate, bytes a second, bytes a frame,
        // bits a sample. With one 16-bit channel a frame is 2 bytes, hence rate * 2.
        u32(16), u16(1), u16(1), u32(clip.rate), u32(clip.rate * 2), u16(2), u16(16);
        out << "data";
        u32(bytes);
        out.write(reinterpret_cast<const char*>(clip.samples.data()), bytes);
    }
    AudioSource& source(const std::string& name, GameObject* parent = nullptr) {
        auto& s = eng->create_object(name, parent).add_component<AudioSource>();
        s.clip = AssetPath{"audio/beep.json"};
        // Looped, so the 0.5 s beep cannot run out in the middle of a test and pass for silence.
        s.loop = true;
        return s;
    }

    DataRoot root;  // before the engine, which reads from it
    iwtest::TestEngine eng{[this] {
        EngineConfig c;
        c.data_root = root.path;
        return c;
    }()};
};

TEST_F(Playback, a_muted_listener_silences_everything_and_a_pause_spares_the_interface) {
    Mixer game_mix, ui_mix;
    AudioSource& music = source("Music");
    GameObject& canvas = eng->create_object("Canvas");
    canvas.add_component<Canvas>();
    // Being below a Canvas is what sets this source apart from Music when time stands still.
    AudioSource& click = source("Click", &canvas);
    eng->step_frame();
    {
        AudioPlayback playback(*eng, game_mix);
        music.play();
        playback.update();
        EXPECT_GT(render(game_mix, 0.1).rms, 0.1f);

        eng->service<Audio>().set_listener_volume(0);  // what "SoundOn" = 1 does in the menus
        playback.update();
        EXPECT_EQ(render(game_mix, 0.1).peak, 0.0f);

        eng->service<Audio>().set_listener_volume(1);
        eng->time().set_time_scale(0);  // a pause: game sounds wait
        playback.update();
        EXPECT_EQ(render(game_mix, 0.1).peak, 0.0f);
        eng->time().set_time_scale(1);
        playback.update();
        EXPECT_GT(render(game_mix, 0.1).rms, 0.1f);
        // Shows that the silences above came from the volume and the pause, not from a sound file
        // that could not be read.
        EXPECT_EQ(playback.missing_files(), 0u);
    }
    AudioPlayback playback(*eng, ui_mix);
    eng->time().set_time_scale(0);
    click.play();
    playback.update();
    EXPECT_GT(render(ui_mix, 0.1).rms, 0.1f);
}

TEST_F(Playback, a_distant_source_is_quieter_and_a_destroyed_one_stops) {
    Mixer mixer;
    AudioPlayback playback(*eng, mixer);
    auto& listener = eng->create_object("Camera");
    listener.set_tag("MainCamera");
    AudioSource& near = source("Near");
    near.spatialBlend = 1;
    near.object().set_position({0, 0, 1});
    eng->step_frame();
    near.play();
    playback.update();
    const float close = render(mixer, 0.1).rms;
    near.object().set_position({0, 0, 40});
    playback.update();
    // With spatialBlend at 1 the level falls as 1 over the distance to the listener at the origin:
    // going from 1 to 40 units leaves 1/40.
    EXPECT_NEAR(render(mixer, 0.1).rms / close, 1.0f / 40, 0.01f);
    eng->destroy(near.object());
    eng->step_frame();
    playback.update();
    EXPECT_EQ(mixer.voice_count(), 0u);
}

}  // namespace

namespace {

// Every clip of the game's data has a sound file, and the file lasts as long as the clip says.
TEST(GameClips, every_clip_has_a_sound_as_long_as_its_asset_says) {
    const auto folder = std::filesystem::path(IW_SOURCE_DATA_DIR) / "assets" / "audio";
    int checked = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::string error;
        const std::string asset = "audio/" + entry.path().filename().string();
        auto clip = load_audio_clip(entry.path(), asset, error);
        ASSERT_TRUE(clip) << error;
        ASSERT_FALSE(clip->file.empty()) << asset << " names no sound file (tools/make_sounds.py makes them)";
        auto pcm = load_wav(std::filesystem::path(IW_SOURCE_DATA_DIR) / "assets" / clip->file, error);
        ASSERT_TRUE(pcm) << error;
        // One sample of slack, since a length in seconds need not fall on a whole sample.
        EXPECT_NEAR(pcm->seconds(), clip->length, 1.0 / pcm->rate) << asset;
        ++checked;
    }
    // A folder without clips would otherwise pass.
    EXPECT_GT(checked, 0);
}

}  // namespace
