// The story intro: the pace of the five pages, the background music, the voice-overs, the
// cross-fade and the skip button.
//
// Captions of 2, 6, 1, 2 and 3 letters at 0.2 s (12 frames) a letter; each page then holds 2.5 s
// (150 frames) and the next caption begins 0.1 s (6 frames) later. Pages start in frames 0, 180, 408,
// 576 and 756, and the scene at build index 2 is asked for in frame 948.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_source.h"
#include "frontend/AutoType.h"
#include "menu_fixture.h"
#include "ui/button.h"
#include "ui/pointer_events.h"
#include "ui/widgets.h"

namespace {

using engine::GameObject;
using frontend_test::FrontEnd;

constexpr int kPage2 = 180, kPage3 = 408, kPage5 = 756, kNextScene = 948;
constexpr int kSkipToNextPage = 156;  // frames from a skip to the next caption's first letter

struct Intro {
    explicit Intro(const char* sb1_clip = "audio/long.json") {
        GameObject& bg = f.make("storyBg");
        music = &bg.add_component<engine::AudioSource>();
        music->clip = engine::AssetPath{"audio/long.json"};
        music->loop = true;
        music->play_on_start = true;
        for (int k = 1; k <= 5; ++k) {
            auto& voice = f.make("sb" + std::to_string(k)).add_component<engine::AudioSource>();
            voice.clip = engine::AssetPath{k == 1 ? sb1_clip : "audio/short.json"};
            voices.push_back(&voice);
        }
        for (int k = 1; k <= 6; ++k) {
            auto& image = f.make("Image" + std::to_string(k)).add_component<engine::Image>();
            image.color = engine::Color(1, 1, 1, k == 1 ? 1.0f : 0.0f);
            images.push_back(&image);
        }
        GameObject& caption = f.make("Caption");
        text = &caption.add_component<engine::Text>();
        text->text = "placeholder";
        intro = &caption.add_component<game::AutoType>();
        intro->message = "ab";
        intro->message2 = "cdefgh";
        intro->message3 = "i";
        intro->message4 = "jk";
        intro->message5 = "lmn";
        skip = &f.make("Skip");
        skip->add_component<engine::Button>().onClick = {{&caption, "AutoType", "onSkip", {}}};
        intro->skip = skip;
    }
    // Runs every frame up to and including `frame`.
    void run_to(int frame) {
        while (f.e().time().frame_count() <= frame) f.e().step_frame();
    }
    bool playing(int page) const { return voices[page - 1]->is_playing(); }
    float alpha(int picture) const { return images[picture - 1]->color.a; }
    int pages_completed() { return f.log().count("letter typing completed"); }
    void press_skip() { ASSERT_TRUE(engine::ui_click(f.e(), "Skip")) << f.eng.log_text(); }

    FrontEnd f;
    engine::AudioSource* music;
    std::vector<engine::AudioSource*> voices;
    std::vector<engine::Image*> images;
    engine::Text* text;
    game::AutoType* intro;
    GameObject* skip;
};

TEST(AutoType, untouched_it_types_the_five_pages_in_turn_and_then_loads_build_index_2) {
    struct Moment {
        int frame;
        float music;
        const char* text;
        int page;   // AutoType::i
        int voice;  // the page whose voice-over plays, 0 for none of pages 2 ... 5
    };
    const Moment moments[] = {
        {0, 0.25f, "a", 1, 0},
        {12, 0.25f, "ab", 1, 0},
        {173, 0.25f, "ab", 1, 0},
        {174, 1, "", 2, 0},
        {179, 1, "", 2, 0},
        {kPage2, 0.25f, "c", 2, 2},
        {192, 0.25f, "cd", 2, 2},
        {kPage2 + 72, 0.25f, "cdefgh", 2, 0},
        {kPage3, 0.25f, "i", 3, 3},
        {kPage5 + 24, 0.25f, "lmn", 5, 5},
        {kNextScene - 1, 1, "", 6, 0},
    };
    Intro s;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.frame);
        s.run_to(m.frame);
        EXPECT_FLOAT_EQ(s.music->volume, m.music);
        EXPECT_EQ(s.text->text, m.text);
        EXPECT_EQ(s.intro->i, m.page);
        for (int page = 2; page <= 5; ++page) EXPECT_EQ(s.playing(page), page == m.voice) << "voice " << page;
    }
    EXPECT_FALSE(s.f.scene_requested());
    s.run_to(kNextScene);
    EXPECT_TRUE(s.f.scene_requested());
    EXPECT_EQ(s.pages_completed(), 5);
    EXPECT_EQ(s.f.loaded_scene(), "MenuScene");
    EXPECT_EQ(s.f.log().count("error"), 0) << s.f.eng.log_text();
}

TEST(AutoType, a_finished_page_fades_its_picture_out_and_the_next_in_one_step_a_frame) {
    Intro s;
    s.run_to(174);  // page 1 ends here; the fade runs from the next frame's frame hooks
    EXPECT_FLOAT_EQ(s.alpha(1), 1);
    EXPECT_FLOAT_EQ(s.alpha(2), 0);
    s.run_to(174 + 31);
    EXPECT_NEAR(s.alpha(1), 1 - 31 * 0.032f, 1e-4);
    EXPECT_NEAR(s.alpha(2), 31 * 0.032f, 1e-4);
    EXPECT_TRUE(s.intro->fadeStart);
    // The next page's fade takes over the new pair; the picture left behind stays where it got to.
    s.run_to(kPage3 - 6);
    const float left_behind = s.alpha(1);
    s.run_to(kPage3 + 10);
    EXPECT_FLOAT_EQ(s.alpha(1), left_behind);
    EXPECT_NEAR(s.alpha(3), 16 * 0.032f, 1e-4);  // frames 403 ... 418
}

TEST(AutoType, a_skip_in_the_middle_of_page_2_starts_page_3_after_2_6_seconds_and_page_3_plays_in_full) {
    // Frame 186: the interrupted page's own hold ends in the very frame page 3 begins; 190: before;
    // 197: after, when page 3 is already typing.
    for (int skip_at : {186, 190, 197}) {
        SCOPED_TRACE(skip_at);
        Intro s;
        s.run_to(skip_at);
        ASSERT_TRUE(s.playing(2));
        s.press_skip();
        EXPECT_FALSE(s.playing(2));
        EXPECT_FALSE(s.skip->active_self());
        EXPECT_EQ(s.text->text, "");
        EXPECT_EQ(s.intro->i, 3);
        EXPECT_FLOAT_EQ(s.music->volume, 1);
        s.run_to(skip_at + 5);
        EXPECT_NEAR(s.alpha(3), 5 * 0.032f, 1e-4);
        s.run_to(skip_at + kSkipToNextPage - 1);
        EXPECT_EQ(s.text->text, "");
        EXPECT_FALSE(s.playing(3));
        EXPECT_TRUE(s.skip->active_self());
        s.run_to(skip_at + kSkipToNextPage);
        EXPECT_EQ(s.text->text, "i");
        EXPECT_TRUE(s.playing(3));
        s.run_to(skip_at + kSkipToNextPage + 11);
        EXPECT_EQ(s.intro->i, 3);
        EXPECT_FLOAT_EQ(s.music->volume, 0.25f);
        EXPECT_EQ(s.pages_completed(), 1);
        s.run_to(skip_at + kSkipToNextPage + 12 + 150);
        EXPECT_EQ(s.pages_completed(), 2);
        EXPECT_EQ(s.intro->i, 4);
    }
}

// Page 1 ends in frame 174 and page 2 would begin in 180: a skip between moves on to page 3 only.
TEST(AutoType, a_skip_in_the_gap_after_a_page_moves_on_one_page_with_one_caption_typing) {
    Intro s;
    s.run_to(176);
    ASSERT_EQ(s.pages_completed(), 1);
    ASSERT_EQ(s.intro->i, 2);
    s.press_skip();
    EXPECT_EQ(s.intro->i, 3);
    s.run_to(176 + kSkipToNextPage - 1);
    EXPECT_EQ(s.text->text, "");  // nothing types during the pause, page 2 included
    EXPECT_FALSE(s.playing(2));
    s.run_to(176 + kSkipToNextPage);
    EXPECT_EQ(s.text->text, "i");
    EXPECT_TRUE(s.playing(3));
    // Page 3 ends in 494, page 4 runs from 500 and page 5 from 680, all in full.
    s.run_to(499);
    EXPECT_EQ(s.pages_completed(), 2);
    EXPECT_EQ(s.intro->i, 4);
    s.run_to(680 + 35);
    EXPECT_EQ(s.text->text, "lmn");
    EXPECT_EQ(s.intro->i, 5);
    s.run_to(680 + 192 - 1);
    EXPECT_FALSE(s.f.scene_requested());
    s.run_to(680 + 192);
    EXPECT_TRUE(s.f.scene_requested());
    EXPECT_EQ(s.pages_completed(), 4);
}

TEST(AutoType, a_skip_stops_the_page_voice_over_or_else_the_one_before) {
    struct Row {
        const char* name;
        const char* sb1_clip;
        int skip_at;
        bool sb1_after, sb2_after;
        int next_page_at;  // the first letter of the next page
    };
    const Row rows[] = {
        {"page 2 while its voice-over plays", "audio/long.json", kPage2 + 6, true, false,
         kPage2 + 6 + kSkipToNextPage},
        {"page 2 after its voice-over ended", "audio/long.json", kPage2 + 60, false, false,
         kPage2 + 60 + kSkipToNextPage},
        {"page 1 after its voice-over ended", "audio/short.json", 60, false, false, 60 + kSkipToNextPage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Intro s(row.sb1_clip);
        s.run_to(row.skip_at);
        const int page = s.intro->i;
        s.press_skip();
        EXPECT_EQ(s.playing(1), row.sb1_after);
        EXPECT_EQ(s.playing(2), row.sb2_after);
        s.run_to(row.next_page_at);
        EXPECT_EQ(s.intro->i, page + 1);
        EXPECT_TRUE(s.playing(page + 1));
        EXPECT_EQ(s.text->text.size(), 1u);
        EXPECT_EQ(s.f.log().count("error"), 0) << s.f.eng.log_text();
    }
}

TEST(AutoType, the_skip_button_returns_after_each_pause_unless_the_skip_led_to_page_5) {
    struct Row {
        const char* name;
        std::vector<int> skips;  // frames after which the skip button is pressed
        bool shown_after_last;   // 2.5 s after the last skip
        int next_scene_at;
    };
    const Row rows[] = {
        // Pages 3, 4 and 5 start 156 frames after each skip; page 5 runs in full (3 letters).
        {"skips to pages 3, 4 and 5", {186, 350, 510}, false, 510 + kSkipToNextPage + 36 + 156},
        // The page count is past 5 then, so the button is back for the moment before the scene goes.
        {"a skip of page 5", {kPage5 + 4}, true, kPage5 + 4 + kSkipToNextPage},
        // Page 3 from 342, page 4 from 510, page 5 from 690.
        {"a skip of page 2", {186}, true, 690 + 36 + 156},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Intro s;
        for (int frame : row.skips) {
            s.run_to(frame);
            s.press_skip();
            EXPECT_FALSE(s.skip->active_self());
        }
        s.run_to(row.skips.back() + 150);
        EXPECT_EQ(s.skip->active_self(), row.shown_after_last);
        s.run_to(row.next_scene_at - 1);
        EXPECT_FALSE(s.f.scene_requested());
        s.run_to(row.next_scene_at);
        EXPECT_TRUE(s.f.scene_requested());
    }
}

}  // namespace
