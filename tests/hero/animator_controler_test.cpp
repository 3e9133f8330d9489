// The punch and kick panel: which press of an attack button plays which chain step, the swap of the
// two buttons after seven presses, the pulse moving to the pressed button, and the style buttons that
// reload the character's controller and recolour the icons, also in the middle of a chain.
#include "hero/animator_controler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/animator.h"
#include "support/test_engine.h"
#include "ui/button_pulse.h"
#include "ui/widgets.h"

namespace hero_test {
namespace {

using engine::Color;
using engine::GameObject;
using game::AnimatorControler;

// The scene the tests share: the panel, its two attack buttons and three style icons, and the
// fighter whose animator it drives. `eng` owns the objects; it is constructed before the
// constructor body fills the raw pointers, which are usable only while the Panel lives.
struct Panel {
    Panel() {
        person = &eng->create_object("Fighter");
        animator = &person->add_component<engine::Animator>();
        animator->set_controller({"animators/brawl_punch.json"});
        GameObject& root = eng->create_object("PunchKickPanel");
        panel = &root.add_component<AnimatorControler>();
        auto button = [&](const char* name) {
            GameObject& b = eng->create_object(name, &root);
            // Off at the start, so a pulse found running later was switched on by a press.
            b.add_component<engine::ButtonPulse>().set_enabled(false);
            return &b;
        };
        auto icon = [&](const char* name) {
            GameObject& i = eng->create_object(name, &root);
            // Grey is neither the red nor the white of a chosen style, so a repaint shows.
            i.add_component<engine::Image>().color = Color(0.3f, 0.3f, 0.3f);
            return &i;
        };
        panel->punch2btn = button("Btn_Punch2");
        panel->kick2btn = button("Btn_Kick2");
        panel->kick2btn->set_active(false);
        panel->Punchimg1 = icon("Btn_Punches");
        panel->Kickedimg2 = icon("Btn_Kicks");
        panel->Powerimg3 = icon("Btn_Powers");
        panel->person = person;
        panel->anim = animator;
        panel->punch = {"animators/brawl_punch.json"};
        panel->Kick = {"animators/brawl_kick.json"};
        panel->Power = {"animators/brawl_power.json"};
        eng->step_frame();
    }
    // The state a press plays, or "" when it plays none (the character is put back to rest first).
    std::string press(void (AnimatorControler::*button)()) {
        // Only the animator is put back; the panel's own count runs on, so successive calls walk
        // along the chain. No frame is stepped here, so the state read below is the one the
        // handler itself started.
        animator->play("Idle");
        (panel->*button)();
        const std::string now = animator->current_state_info(0).name;
        return now == "Idle" ? "" : now;
    }
    bool pulsing(const engine::Ref<GameObject>& b) {
        return b->get_component<engine::ButtonPulse>()->enabled();
    }
    Color colour(const engine::Ref<GameObject>& icon) { return icon->get_component<engine::Image>()->color; }

    iwtest::TestEngine eng;
    GameObject* person = nullptr;
    engine::Animator* animator = nullptr;
    AnimatorControler* panel = nullptr;
};

TEST(PunchKickPanel, presses_one_two_and_five_play_the_chain_and_the_seventh_swaps_the_buttons) {
    struct Case {
        void (AnimatorControler::*button)();
        std::vector<std::string> played;  // presses 1 to 8
        bool punch_shown_after;
    };
    // Presses 1, 2 and 5 play the three steps, presses 3, 4, 6 and 7 play nothing, and press 8
    // plays the first step again because the seventh ended the round.
    const Case cases[] = {
        {&AnimatorControler::punchbtn,
         {"frntkick", "frntkick1", "", "", "frntkick2", "", "", "frntkick"},
         false},
        {&AnimatorControler::Kickbtn, {"PunchB", "PunchBb", "", "", "PunchBbb", "", "", "PunchB"}, true},
    };
    for (const Case& c : cases) {
        Panel p;
        const bool punch = c.button == &AnimatorControler::punchbtn;
        if (!punch) {  // the kick button is the one on screen
            p.panel->punch2btn->set_active(false);
            p.panel->kick2btn->set_active(true);
        }
        std::vector<std::string> played;
        for (int i = 0; i < 8; ++i) {
            played.push_back(p.press(c.button));
            // Index 6 is the seventh press, which hides the pressed button and shows the other.
            // The handler is called directly, so the eighth press needs no visible button.
            if (i == 6) {
                EXPECT_EQ(p.panel->punch2btn->active_self(), c.punch_shown_after);
                EXPECT_EQ(p.panel->kick2btn->active_self(), !c.punch_shown_after);
                EXPECT_EQ(punch ? p.panel->ab : p.panel->c, 0);
            }
        }
        EXPECT_EQ(played, c.played);
        // The pulse belongs to the button last pressed, whichever of the two the swap left on
        // screen.
        EXPECT_EQ(p.pulsing(p.panel->punch2btn), punch);
        EXPECT_EQ(p.pulsing(p.panel->kick2btn), !punch);
    }
}

// Pressing one button starts the other's chain over. Without that, the second punch here would
// play frntkick1 and the second kick PunchBb.
TEST(PunchKickPanel, alternating_the_buttons_always_plays_the_first_step) {
    Panel p;
    std::vector<std::string> played;
    for (int i = 0; i < 3; ++i) {
        played.push_back(p.press(&AnimatorControler::punchbtn));
        played.push_back(p.press(&AnimatorControler::Kickbtn));
    }
    EXPECT_EQ(played,
              (std::vector<std::string>{"frntkick", "PunchB", "frntkick", "PunchB", "frntkick", "PunchB"}));
    p.panel->btnkick();  // the counter resets bound to the buttons
    EXPECT_EQ(p.panel->ab, 0);
    p.panel->btnpunch();
    EXPECT_EQ(p.panel->c, 0);
}

TEST(PunchKickPanel, a_style_reloads_the_controller_and_marks_its_icon_red) {
    struct Case {
        void (AnimatorControler::*style)();
        const char* controller;
        int red;  // 0 punches, 1 kicks, 2 powers
    };
    // The fixture already begins with the punch controller, so the first row alone could not show
    // a reload; the kick and power rows do.
    const Case cases[] = {{&AnimatorControler::Punches, "animators/brawl_punch.json", 0},
                          {&AnimatorControler::Kicked, "animators/brawl_kick.json", 1},
                          {&AnimatorControler::Powers, "animators/brawl_power.json", 2}};
    for (const Case& c : cases) {
        Panel p;
        (p.panel->*c.style)();
        p.eng->step_frame();
        EXPECT_EQ(p.animator->controller().path, c.controller);
        // The two icons not chosen must be white, not the grey they started with, so choosing a
        // style repaints all three.
        const engine::Ref<GameObject> icons[] = {p.panel->Punchimg1, p.panel->Kickedimg2, p.panel->Powerimg3};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p.colour(icons[i]), i == c.red ? Color::red() : Color::white())
                << c.controller << " " << i;
        // A `red` of 0 marks the Punches row, the one style call here that logs this text. Each
        // row has its own Panel, so an earlier row's log cannot satisfy the check.
        EXPECT_EQ(p.eng.log().contains("sdda"), c.red == 0);
    }
}

TEST(PunchKickPanel, a_style_pressed_mid_chain_keeps_the_count_and_plays_on_in_the_new_style) {
    Panel p;
    EXPECT_EQ(p.press(&AnimatorControler::punchbtn), "frntkick");
    EXPECT_EQ(p.press(&AnimatorControler::punchbtn), "frntkick1");
    // The style changes between presses 2 and 3. The next three presses give nothing, nothing and
    // frntkick2, the results for presses 3, 4 and 5; a count set back to zero would have played
    // frntkick at once.
    p.panel->Powers();
    EXPECT_EQ(p.animator->current_state_info(0).name, "Idle");  // the new controller starts at rest
    EXPECT_EQ(p.press(&AnimatorControler::punchbtn), "");
    EXPECT_EQ(p.press(&AnimatorControler::punchbtn), "");
    EXPECT_EQ(p.press(&AnimatorControler::punchbtn), "frntkick2");
    // The state names are the same in both styles, so the tag is what shows that the step came
    // from the power controller.
    EXPECT_EQ(p.animator->current_state_info(0).tag, "Power");
}

TEST(PunchKickPanel, imghhh_loads_the_kicks_without_moving_the_highlight) {
    Panel p;
    // Puts the highlight on the punches first, so there is one that imghhh could wrongly move. The
    // frame stepped after imghhh gives such a repaint time to show.
    p.panel->Punches();
    p.eng->step_frame();
    p.panel->imghhh();
    p.eng->step_frame();
    EXPECT_EQ(p.animator->controller().path, "animators/brawl_kick.json");
    EXPECT_TRUE(p.panel->ispunches);
    EXPECT_FALSE(p.panel->iskick);
    EXPECT_EQ(p.colour(p.panel->Punchimg1), Color::red());
    EXPECT_EQ(p.colour(p.panel->Kickedimg2), Color::white());
}

TEST(PunchKickPanel, no_icon_is_recoloured_before_a_style_is_chosen_and_the_delay_count_clears) {
    Panel p;
    iwtest::TestEngine& e = p.eng;
    GameObject& extra = e->create_object("Late");
    auto& late = extra.add_component<AnimatorControler>();
    late.ispunches = true;  // as scene data might leave it: cleared before the first frame
    // Sharing the panel's icon makes a repaint by this second component visible in the colour
    // check below.
    late.Punchimg1 = p.panel->Punchimg1;
    e->step_frame();
    EXPECT_FALSE(late.ispunches);
    EXPECT_EQ(p.colour(p.panel->Punchimg1), Color(0.3f, 0.3f, 0.3f));

    p.panel->btndelay();
    p.panel->btndelay();
    EXPECT_EQ(p.panel->a, 2);
    // The value still stands 1.9 s after the two calls and is gone by 2.1 s, which puts the
    // clearing at about two seconds, with 0.1 s of room on either side for frame timing.
    e->run_seconds(1.9);
    EXPECT_EQ(p.panel->a, 2);
    e->run_seconds(0.2);
    EXPECT_EQ(p.panel->a, 0);
}

}  // namespace
}  // namespace hero_test
