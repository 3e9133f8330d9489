// The objective typers and the score text.
#include <gtest/gtest.h>

#include "audio/audio.h"
#include "mission_scene.h"
#include "missions/TextTyper.h"
#include "missions/coinstext.h"

namespace {

using engine::GameObject;

// Holds one engine with one objective typer wired by hand. The audio callback captures this, so
// the struct has to stay where it was built; the tests keep it as a local and never copy it.
struct TyperScene {
    explicit TyperScene(const std::string& text, bool with_source = false) {
        eng->service<engine::Audio>().set_output([this](const engine::Audio::Sound& s) {
            // Only one-shot sounds count as clicks, so other kinds of sound cannot inflate the
            // number the tests compare.
            if (s.kind == engine::Audio::Sound::Kind::OneShot) ++clicks;
        });
        GameObject& o = eng->create_object("Objective");
        widget = &o.add_component<engine::Text>();
        widget->text = text;
        if (with_source) o.add_component<engine::AudioSource>();
        typer = &o.add_component<game::ObjectiveTextTyper>();
        typer->clip.path = "audio/click.json";  // 0.12 s: a click covers about three letters
    }
    iwtest::TestEngine eng;
    engine::Text* widget;
    game::ObjectiveTextTyper* typer;
    int clicks = 0;
};

TEST(ObjectiveTyper, types_a_letter_every_letter_speed_clicking_only_when_the_last_click_ended) {
    TyperScene s("Fly to the point.");  // no audio source of its own: one is added
    // The first letter and its click come on the very first frame; three more frames bring just
    // one more letter.
    s.eng->step_frame();
    EXPECT_EQ(s.widget->text, "F");
    EXPECT_EQ(s.clicks, 1);
    s.eng->run_frames(3);
    EXPECT_EQ(s.widget->text, "Fl");
    s.eng->run_frames(60);
    EXPECT_EQ(s.widget->text, "Fly to the point.");
    EXPECT_EQ(s.typer->object().get_components<engine::AudioSource>().size(), 1u);
    // The text has 17 characters. One click per letter would give 17, while a click lasting about
    // three letters gives roughly 6, so the two bounds tell the cases apart.
    EXPECT_GT(s.clicks, 3);
    EXPECT_LT(s.clicks, 17);
}

TEST(ObjectiveTyper, holds_while_the_time_scale_is_zero) {
    TyperScene s("Hold on", true);
    // Four frames leave the seven-letter text half typed, so the pause falls in the middle of
    // typing and not after its end.
    s.eng->run_frames(4);
    std::string typed = s.widget->text;
    s.eng->time().set_time_scale(0);
    s.eng->run_frames(60);
    EXPECT_EQ(s.widget->text, typed);
    s.eng->time().set_time_scale(1);
    s.eng->run_frames(30);
    EXPECT_EQ(s.widget->text, "Hold on");
}

TEST(ObjectiveTyper, an_empty_objective_types_nothing_and_plays_no_sound) {
    TyperScene s("", true);
    s.eng->run_frames(10);
    EXPECT_EQ(s.widget->text, "");
    EXPECT_EQ(s.clicks, 0);
}

class SceneTyper : public ::testing::Test {
protected:
    // Loads a one-object scene of that name holding a TextTyper, as the level scenes do.
    game::TextTyper& load(const std::string& scene) {
        // The scene is built by this callback during the next frame, so typer and widget stay null
        // until the step below has run.
        eng->request_scene(scene, [this](engine::Engine& e) {
            e.begin_batch();
            GameObject& click = e.create_object("TypeSound");
            click.add_component<engine::AudioSource>();
            GameObject& o = e.create_object("Objective");
            widget = &o.add_component<engine::Text>();
            // Starting with other text lets the tests see that the typer clears the widget, even
            // when it has nothing to type.
            widget->text = "scene text";
            typer = &o.add_component<game::TextTyper>();
            typer->typeSound1 = &click;
            typer->typeClip.path = "audio/click.json";
            e.end_batch();
        });
        eng->step_frame();
        return *typer;
    }
    iwtest::TestEngine eng;
    engine::Text* widget = nullptr;
    game::TextTyper* typer = nullptr;
};

TEST_F(SceneTyper, picks_the_objective_of_the_level_scene_by_name_keeping_its_blanks) {
    const std::pair<const char*, const char*> rows[] = {
        {"Level1", "tutorial level! here you have to head shot an enemy moving from one end to another."},
        {"Level2", " Here you have to rescue a person got hit by a car."},
        {"Level8", "Saving 1 person near 2  buses which are on fire"},
        {"Level10", " Here you have to rescue a person caught by an accident  "},
        {"Level12",
         "stickman sitting near the car to set up bomb   you have to shoot before he gets in the car and "
         "runs away  "},
    };
    // Wrapping the expected text in std::string compares characters, where two C strings would be
    // compared by address. Leading, doubled and trailing blanks all have to match.
    for (auto [scene, objective] : rows)
        EXPECT_EQ(game::TextTyper::objective_for(scene), std::string(objective));
    // An unknown scene gives null, not an empty string, and the lookup is case-sensitive: "Level1"
    // has an objective, "level1" has none.
    EXPECT_EQ(game::TextTyper::objective_for("GamePlay"), nullptr);
    EXPECT_EQ(game::TextTyper::objective_for("level1"), nullptr);
}

TEST_F(SceneTyper, types_and_logs_each_letter_and_restarts_from_empty_when_enabled_again) {
    game::TextTyper& t = load("Level4");
    const std::string objective = "Saving 1 person near buses which are on fire";
    EXPECT_EQ(t.objective_text, objective);
    // Three frames per letter plus a few spare: 44 letters give 137 frames, enough to finish the
    // text.
    eng->run_frames(static_cast<int>(objective.size()) * 3 + 5);
    EXPECT_EQ(widget->text, objective);
    EXPECT_EQ(eng.log().count("number of times"), static_cast<int>(objective.size()));
    EXPECT_TRUE(eng.log().contains("S"));

    // No frame runs between enabling and the check, so enabling must itself clear the finished
    // text and type the first letter.
    t.set_enabled(false);
    t.set_enabled(true);
    EXPECT_EQ(widget->text, "S");
}

TEST_F(SceneTyper, types_nothing_in_a_scene_outside_the_family) {
    game::TextTyper& t = load("GamePlay");
    eng->run_frames(10);
    EXPECT_EQ(t.objective_text, "");
    EXPECT_EQ(widget->text, "");
    EXPECT_EQ(eng.log().count("number of times"), 0);
}

TEST(ScoreText, derives_the_score_from_a_seed_of_1_to_9_only) {
    // Seeds 1 to 9 show 400 + 100 * seed, so 5 gives 900. The seeds just outside the range, and a
    // negative one, leave the 250 set in the scene.
    const std::pair<int, int> rows[] = {{1, 500}, {9, 1300}, {5, 900}, {0, 250}, {10, 250}, {-1, 250}};
    for (auto [seed, shown] : rows) {
        SCOPED_TRACE(seed);
        // A new engine for each row keeps the stored seed and the objects of one row out of the
        // next.
        iwtest::TestEngine eng;
        // The seed is stored before the component exists, so it is already there when the
        // component starts.
        eng->service<engine::StoredSettings>().set_int("levelscore", seed);
        GameObject& label = eng->create_object("Score");
        auto& text = label.add_component<engine::Text>();
        eng->begin_batch();
        auto& score = eng->create_object("Coins").add_component<game::coinstext>();
        score.totlescoretxt = &text;
        score.currentscore = 250;  // the scene's value
        eng->end_batch();
        eng->run_frames(2);
        EXPECT_EQ(text.text, std::to_string(shown));
    }
}

}  // namespace
