// The jigsaw's placement rule and completion, the dialog button's rectangle and the scroller.
#include "dragkit/JigSaw.h"
#include "dragkit/dialog_controls.h"
#include "kit_fixture.h"

using namespace engine;
using namespace game;
using kit_test::KitTest;
using kit_test::Receiver;

namespace {

// Builds a complete puzzle and finds its parts by index. A piece's tag is its state: "0" waiting,
// "1" presented, "2" placed.
class Jigsaw : public KitTest {
protected:
    // `count` slots in a row at y = 3 and as many pieces piled at (6, -3); piece 0 presented.
    JigSaw& puzzle(int count = JigSaw::kPieces, const std::string& callback = "Done") {
        // The batch holds back the hooks until end_batch, so the puzzle wakes up with all slots,
        // pieces and helpers present and its callback name set.
        eng->begin_batch();
        GameObject& slots = eng->create_object("settledObjects");
        GameObject& pieces = eng->create_object("setUpObjects");
        for (int i = 0; i < count; ++i) {
            GameObject& slot = eng->create_object("slot" + std::to_string(i), &slots);
            // Slots are 0.7 apart and their boxes 0.5 wide, so neighbours leave a gap of 0.2 and a
            // centred piece touches only its own slot.
            slot.set_position({-8 + 0.7f * i, 3, 0});
            // The slot's sprite starts hidden. The puzzle enables it when the piece is taken, so
            // that it stands in for the piece.
            sprite_on(slot, "unit").set_enabled(false);
            slot.add_component<BoxCollider2D>().size = {0.5f, 0.5f};
            GameObject& piece = eng->create_object("piece" + std::to_string(i), &pieces);
            piece.set_position({6, -3, 0});
            sprite_on(piece, "unit");
            piece.add_component<BoxCollider2D>().size = {0.5f, 0.5f};
            piece.set_tag(i == 0 ? "1" : "0");
        }
        eng->create_object("pPos").set_position({0, -2, 0});
        with<AudioSource>("thinkSound");
        with<ParticleSystem>("newStar");
        for (int n = 1; n <= 4; ++n) with<AudioSource>("SPARKLE" + std::to_string(n));
        GameObject& board = eng->create_object("Jigsaw");
        receiver = &board.add_component<Receiver>();
        JigSaw& j = board.add_component<JigSaw>();
        j.CompleteionCallBack = callback;
        eng->end_batch();
        frames(1);
        return j;
    }
    // Looks the parent up on each call. The indices stay valid during play because a taken piece
    // is deactivated, not removed.
    GameObject& piece(int i) { return *eng->find("setUpObjects")->child(i); }
    GameObject& slot(int i) { return *eng->find("settledObjects")->child(i); }
    // Returns -1 when no piece is presented, which is the expected state once the puzzle is
    // complete. Two presented pieces fail the test at once.
    int presented() {
        int found = -1;
        for (int i = 0; i < eng->find("setUpObjects")->child_count(); ++i)
            if (piece(i).compare_tag("1")) {
                EXPECT_EQ(found, -1) << "two pieces presented";
                found = i;
            }
        return found;
    }
    Receiver* receiver = nullptr;
};

TEST_F(Jigsaw, only_the_presented_piece_laid_over_or_touching_its_slot_is_taken) {
    JigSaw& j = puzzle();
    struct Case {
        float dx;  // from the slot's centre; the boxes are 0.5 wide
        bool taken;
    };
    // With boxes 0.5 wide, centres 0.51 apart leave a gap of 0.01, and 0.5 makes the edges just
    // touch, which already counts. The miss comes first and leaves the same piece presented for
    // the second case.
    const Case cases[] = {{0.51f, false}, {0.5f, true}};
    for (const Case& c : cases) {
        const int i = presented();
        piece(i).set_position(slot(i).position() + Vec3{c.dx, 0, 0});
        frames(1);
        EXPECT_EQ(piece(i).compare_tag("2"), c.taken) << c.dx;
        if (!c.taken) continue;
        EXPECT_FALSE(piece(i).active_self());
        EXPECT_TRUE(slot(i).require_component<Sprite>().enabled()) << "the slot shows the piece";
        EXPECT_NE(presented(), -1) << "the next piece is presented";
        EXPECT_NE(presented(), i);
    }
    // Piece 0 has been placed by now, so of pieces 1 and 2 this picks one that is not being
    // presented.
    const int next = presented(), waiting = next == 1 ? 2 : 1;
    piece(waiting).set_position(slot(waiting).position());
    frames(1);
    EXPECT_FALSE(piece(waiting).compare_tag("2")) << "a waiting piece on its slot waits";
    EXPECT_EQ(j.placed(), 1);
}

TEST_F(Jigsaw, the_last_of_22_placements_announces_completion_once) {
    JigSaw& j = puzzle();
    for (int k = 0; k < JigSaw::kPieces; ++k) {
        // Asked anew in each round, because the puzzle chooses which piece comes next. The
        // assertion stops the test before -1 could be used as an index.
        const int i = presented();
        ASSERT_NE(i, -1) << "placement " << k;
        piece(i).set_position(slot(i).position());
        frames(1);
    }
    EXPECT_EQ(j.placed(), 22);
    EXPECT_EQ(presented(), -1);
    // Extra frames with the puzzle complete, to show that the message is not sent again on each of
    // them.
    frames(30);
    EXPECT_EQ(receiver->got.size(), 1u);
    EXPECT_EQ(errors(), 0) << eng.log_text();
}

TEST_F(Jigsaw, a_puzzle_of_another_size_is_refused_with_an_error) {
    // One short of the 22 that the puzzle needs. It logs an error and then ignores even a piece
    // laid exactly on its slot.
    JigSaw& j = puzzle(21);
    piece(0).set_position(slot(0).position());
    frames(1);
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "needs 22 slots")) << eng.log_text();
    EXPECT_EQ(j.placed(), 0);
}

class Dialog : public KitTest {
protected:
    // A portrait screen with its centre at (480, 800), on which the button's pixel numbers below
    // rest.
    Dialog() { eng->app().set_screen_size(960, 1600); }
};

TEST_F(Dialog, the_button_rectangle_comes_from_its_sprite_and_each_edge_counts_once) {
    Dialogbtn& b = tool<Dialogbtn>("item", {0, 0, 0}, [](Dialogbtn& d) {
        d.require_component<Sprite>().spriteName = "stain";  // 1 x 0.5
        // This number is what the release event passes on, hence "up 4" below.
        d.nameOfParent = 4;
    });
    std::vector<std::string> got;
    b.TouchDown_Click_Event.add([&] { got.push_back("down"); });
    b.TouchDown_Click_Event_with_int_params.add([&](int n) { got.push_back("up " + std::to_string(n)); });
    frames(1);
    const Dialogbtn::Rect r = b.createRect();
    // The 1 x 0.5 sprite covers 200 x 100 pixels around the centre (480, 800), so the left edge is
    // 480 - 100 = 380 and the top is 800 - 50 = 750.
    EXPECT_FLOAT_EQ(r.left, 380);
    EXPECT_FLOAT_EQ(r.top, 750);
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_FLOAT_EQ(r.height, 100);
    // The right edge, 380 + 200 = 580, is outside, whereas the left and top edges belong to the
    // rectangle.
    EXPECT_FALSE(r.contains({580, 800}));
    EXPECT_TRUE(r.contains({380, 750}));
    // The rectangle counts y down from the top while the pointer counts it up from the bottom: 750
    // from the top is 1600 - 750 = 850.
    auto at = [](float x, float y_from_top) { return Vec2{x, 1600 - y_from_top}; };
    input().state().pointer_press(0, at(380, 750));
    input().state().pointer_release(0, at(380, 750));
    eng->step_frame();
    EXPECT_EQ(got, std::vector<std::string>{"down"}) << "down and up in one frame: the press only";
    eng->step_frame();
    got.clear();
    // Well outside the button, so no "down" is added. The release that follows is inside.
    input().state().pointer_press(0, at(100, 100));
    eng->step_frame();
    input().state().pointer_release(0, at(500, 800));
    eng->step_frame();
    EXPECT_EQ(got, std::vector<std::string>{"up 4"}) << "a release on it counts without a press on it";
}

TEST_F(Dialog, the_scroller_keeps_its_x_within_the_limits_and_never_changes_y) {
    // Replaces the portrait size set by the fixture before the slider is made and pressed.
    eng->app().set_screen_size(1920, 1080);
    Scroller& s = tool<Scroller>("slider", {0, 1, 0.5f}, [](Scroller& t) { t.Min_X = -2, t.Max_X = 2; });
    press({0, 1});
    struct Step {
        Vec2 pointer;
        Vec3 want;
    };
    // The pointer's y differs from the slider's in two of the steps and must be ignored. At 2.5,
    // past Max_X, the step is dropped: x stays at 1 and is not clamped to 2.
    const Step steps[] = {{{1, 3}, {1, 1, 0}}, {{2.5f, 1}, {1, 1, 0}}, {{1.8f, -2}, {1.8f, 1, 0}}};
    for (const Step& st : steps) {
        move(st.pointer);
        EXPECT_NEAR(s.object().position().x, st.want.x, 1e-4f);
        EXPECT_EQ(s.object().position().y, 1);
        EXPECT_EQ(s.object().position().z, 0) << "a 2D position from the first accepted step";
    }
    release();
    // One log line for each accepted step, at 1 and at 1.8, and none for the refused one. The
    // spelling has to match the logged text.
    EXPECT_EQ(eng.log().count("movig"), 2);
}

}  // namespace
