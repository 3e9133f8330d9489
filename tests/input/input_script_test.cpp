/*
 * Checks input scripts from text to played input. Parsing gives a list of timed actions or a
 * single error, and formatting turns an action back into its line. A player takes over a parsed
 * script; on each frame apply_due hands the due actions to an input state, and begin_frame, called
 * after it, makes them visible as that frame's input. Clicks, calls and quit do not touch the
 * state but go to callbacks.
 */
#include "input/input_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "input/input_state.h"

namespace engine {
namespace {

using K = ScriptActionKind;

TEST(InputScript, ReadsEveryActionSkippingCommentsAndBlankLines) {
    const char* text =
        "# a comment line\n"
        "\n"
        "0.5  key down W   # trailing comment\n"
        "0.5  key tap leftshift\r\n"
        "1.0  axis Vertical 1\n"
        "1.0  axis Mouse X -0.25\n"
        "1.5  button tap Jump\n"
        "2.0  pointer down 0 540 960\n"
        "2.0  pointer move 600 900\n"
        "2.0  pointer move 3 610 910\n"
        "2.0  pointer up 1 600 900\n"
        "2.5  click Btn_Play\n"
        "3.0  call Player FlyBtn\n"
        "3.2  call Levels LoadLevels 5\n"
        "3.3  call \"Main Camera\" Shake true\n"
        "3.5  tilt 0.2 0 -1\n"
        "   \t  \n"
        "4    quit\n";
    const InputScript s = parse_input_script(text, "play.txt");
    ASSERT_TRUE(s.ok()) << s.error;
    // Of the 18 lines, the comment, the empty line and the one of blanks yield nothing, which
    // leaves 15.
    ASSERT_EQ(s.actions.size(), 15u);
    const auto& a = s.actions;

    EXPECT_EQ(a[0].kind, K::KeyDown);
    EXPECT_EQ(a[0].key, KeyCode::W);
    EXPECT_EQ(a[0].time, 0.5);
    EXPECT_EQ(a[0].line, 3);
    EXPECT_EQ(a[1].kind, K::KeyTap);
    // Written in lower case and followed by a carriage return: key names ignore case, and Windows
    // line ends are not part of the word.
    EXPECT_EQ(a[1].key, KeyCode::LeftShift);
    EXPECT_EQ(a[2].kind, K::Axis);
    EXPECT_EQ(a[2].name, "Vertical");
    EXPECT_EQ(a[2].value, 1.0f);
    EXPECT_EQ(a[3].name, "Mouse X") << "an axis name with a space needs no quotes";
    EXPECT_EQ(a[3].value, -0.25f);
    // The last word is the value and what stands before it is the name, so "Mouse X -0.25" splits
    // into "Mouse X" and -0.25.
    EXPECT_EQ(a[4].kind, K::ButtonTap);
    EXPECT_EQ(a[4].name, "Jump");
    EXPECT_EQ(a[5].kind, K::PointerDown);
    EXPECT_EQ(a[5].pointer_id, 0);
    EXPECT_FLOAT_EQ(a[5].position.x, 540);
    EXPECT_FLOAT_EQ(a[5].position.y, 960);
    EXPECT_EQ(a[6].kind, K::PointerMove);
    EXPECT_EQ(a[6].pointer_id, 0) << "a move without an id is pointer 0's";
    EXPECT_FLOAT_EQ(a[6].position.y, 900);
    EXPECT_EQ(a[7].kind, K::PointerMove);
    // The count of numbers decides: two are a position for pointer 0, three are an id and a
    // position, so "3 610 910" moves pointer 3.
    EXPECT_EQ(a[7].pointer_id, 3);
    EXPECT_FLOAT_EQ(a[7].position.x, 610);
    EXPECT_EQ(a[8].kind, K::PointerUp);
    EXPECT_EQ(a[8].pointer_id, 1);
    EXPECT_EQ(a[9].kind, K::Click);
    EXPECT_EQ(a[9].name, "Btn_Play");
    EXPECT_EQ(a[10].kind, K::Call);
    EXPECT_EQ(a[10].name, "Player");
    EXPECT_EQ(a[10].operation, "FlyBtn");
    // A call without an argument holds no value, which differs from an empty text.
    EXPECT_EQ(a[10].argument, std::nullopt);
    // Arguments stay text; the parser turns neither "5" nor "true" into a number or a flag.
    EXPECT_EQ(a[11].argument, "5");
    // The quotes only hold the name together and are not part of it.
    EXPECT_EQ(a[12].name, "Main Camera");
    EXPECT_EQ(a[12].argument, "true");
    EXPECT_EQ(a[13].kind, K::Tilt);
    EXPECT_FLOAT_EQ(a[13].tilt.x, 0.2f);
    EXPECT_FLOAT_EQ(a[13].tilt.z, -1.0f);
    EXPECT_EQ(a[14].kind, K::Quit);
    EXPECT_EQ(a[14].line, 18);
}

TEST(InputScript, AnEmptyScriptOrOneOfOnlyCommentsHasNoActions) {
    // The last text starts with a UTF-8 byte order mark, which must be skipped or the "#" would
    // not be the first character of the line.
    for (const char* text : {"", "\n\n", "# nothing\n   # still nothing", "\xEF\xBB\xBF# BOM\n"}) {
        const InputScript s = parse_input_script(text, "empty.txt");
        EXPECT_TRUE(s.ok()) << s.error;
        EXPECT_TRUE(s.actions.empty());
    }
}

// Each row breaks one rule and expects file, line and message. For a surplus word the message
// repeats what was accepted before it: "1 key down W S" gives "key down W: unexpected "S"".
TEST(InputScript, TheFirstBadLineStopsParsingWithFileLineAndMessage) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        // unknown verb, missing time or action
        {"1 jump",
         "s.txt:1: unknown action \"jump\" (expected key, axis, button, pointer, mouse, click, call, tilt or "
         "quit)"},
        {"key down W", "s.txt:1: expected a time in seconds at the start of the line, got \"key\""},
        {"0.5", "s.txt:1: missing the action after the time"},
        // missing arguments
        {"1 key", "s.txt:1: key: expected down, up or tap"},
        {"1 key press W", "s.txt:1: key: expected down, up or tap, got \"press\""},
        {"1 key down", "s.txt:1: key down: missing the key name"},
        {"1 button up", "s.txt:1: button up: missing the button name"},
        {"1 axis Vertical", "s.txt:1: axis: expected an axis name and a value"},
        {"1 pointer down 0 5", "s.txt:1: pointer down: expected a pointer id and a position (ID X Y)"},
        {"1 pointer move 5", "s.txt:1: pointer move: expected a pointer id and a position (ID X Y)"},
        {"1 pointer move 0 5 5 5", "s.txt:1: pointer move: unexpected \"5\""},
        {"1 pointer drag 5 5", "s.txt:1: pointer: expected down, move or up, got \"drag\""},
        {"1 click", "s.txt:1: click: missing the object name"},
        {"1 call Player", "s.txt:1: call: expected an object and an operation, and at most one argument"},
        {"1 tilt 0 0", "s.txt:1: tilt: expected three numbers (X Y Z)"},
        // too many
        {"1 key down W S", "s.txt:1: key down W: unexpected \"S\""},
        {"1 call Levels LoadLevels 5 6", "s.txt:1: call Levels LoadLevels 5: unexpected \"6\""},
        {"1 quit now", "s.txt:1: quit: unexpected \"now\""},
        {"1 tilt 0 0 -1 | 4.0 quit", "s.txt:1: tilt: unexpected \"|\""},
        // bad numbers
        {"1 axis Vertical full", "s.txt:1: axis Vertical: \"full\" is not a number"},
        {"1 axis Vertical nan", "s.txt:1: axis Vertical: \"nan\" is not a number"},
        {"1 pointer move 5 1e999", "s.txt:1: pointer move: \"1e999\" is not a number"},
        {"1 pointer up 10 5 5",
         "s.txt:1: pointer up: the pointer id must be a whole number from 0 to 9, got \"10\""},
        {"1 pointer down -1 5 5",
         "s.txt:1: pointer down: the pointer id must be a whole number from 0 to 9, got \"-1\""},
        {"1 pointer down 1.5 5 5",
         "s.txt:1: pointer down: the pointer id must be a whole number from 0 to 9, got \"1.5\""},
        {"1 tilt 0 x 1", "s.txt:1: tilt: \"x\" is not a number"},
        {"1 mouse down 0", "s.txt:1: mouse down: the button must be 1 (right) or 2 (middle), got \"0\""},
        {"1 mouse press 1", "s.txt:1: mouse: expected down or up and a button (1 or 2)"},
        {"0.5s key down W", "s.txt:1: expected a time in seconds at the start of the line, got \"0.5s\""},
        // key names
        {"1 key down Lshift", "s.txt:1: unknown key \"Lshift\" ("},
        {"1 key tap None", "s.txt:1: unknown key \"None\" ("},
        // time
        {"-1 quit", "s.txt:1: the time -1 is negative"},
        {"# header\n2 key down W\n\n1.5 key up W",
         "s.txt:4: the time 1.5 is before the previous action's 2 (actions must be in time order)"},
        // quoting
        {"1 click \"Btn Play", "s.txt:1: a quoted name is not closed"},
        {"1 click \"Btn\"Play", "s.txt:1: a quoted name must be followed by a space"},
        // the screen line
        {"1 quit\nscreen 1920x1080", "s.txt:2: the screen line must come before the first action"},
        {"screen 1920x1080\nscreen 1280x720", "s.txt:2: a second screen line"},
        {"screen 1920 1080", "s.txt:1: expected \"screen WIDTHxHEIGHT\" in pixels"},
        {"screen 0x1080", "s.txt:1: expected \"screen WIDTHxHEIGHT\" in pixels"},
        {"screen 1920x1080px", "s.txt:1: expected \"screen WIDTHxHEIGHT\" in pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const InputScript s = parse_input_script(c.text, "s.txt");
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.actions.empty()) << "a bad script yields no actions at all";
        // Compares only the beginning, because the unknown-key message goes on after the "(" where
        // its rows stop.
        EXPECT_EQ(s.error.substr(0, std::string(c.error).size()), c.error) << s.error;
    }
}

// What a recording writes reads back as the same action: awkward names in quotes, times and
// numbers exact enough that the replay lands every action in its frame.
TEST(InputScript, EveryWrittenActionReadsBackAsItself) {
    // Each line is already in the exact form the writer produces, or the comparison would fail:
    // key names in their full spelling, no trailing zeros, pointer ids written even when 0. "Mouse
    // X" is quoted although the parser would take it bare; "Fire # 2" needs the quotes, since a
    // bare "#" starts a comment. The last line needs a time in double precision: near 3600 a float
    // moves in steps of about 0.00024 and would lose the final digit.
    const char* const lines[] = {
        "0 key down W",
        "0.016667 key up LeftShift",
        "1.5 key tap Space",
        "2 axis \"Mouse X\" -0.12345679",
        "2 axis Vertical 1",
        "2.25 button down \"Fire # 2\"",
        "2.25 button up Jump",
        "2.25 button tap Jump",
        "3 pointer down 3 540.25 960",
        "3 pointer move 0 1e-05 900",
        "3 pointer up 9 600 900",
        "3.5 mouse down 1",
        "3.5 mouse up 2",
        "4 click \"Btn Play\"",
        "4 call Player FlyBtn",
        "4 call Levels LoadLevels 5",
        "4.5 tilt 0.2 0 -1",
        "3600.000001 quit",
    };
    for (const char* line : lines) {
        const InputScript s = parse_input_script(line, "s.txt");
        ASSERT_TRUE(s.ok()) << s.error;
        ASSERT_EQ(s.actions.size(), 1u);
        // Goes from text to action and back, so a value that either direction changed or dropped
        // shows up as a different line.
        EXPECT_EQ(format_script_action(s.actions[0]), line);
    }
    // Times are written with at most six decimals, and trailing zeros are dropped: 599 / 60 =
    // 9.98333... becomes "9.983333", and a billionth of a second becomes a plain "0" without an
    // exponent.
    EXPECT_EQ(format_script_time(599.0 / 60.0), "9.983333");
    EXPECT_EQ(format_script_time(1e-9), "0");
}

// The order rule refuses only a time earlier than the previous one, so several actions may share a
// time. Verbs and key names ignore case, and a leading plus sign is allowed.
TEST(InputScript, EqualTimesAndVerbsInAnyCaseAreAccepted) {
    const InputScript s = parse_input_script("0 KEY Down w\n0 Key UP W\n+0.25 Quit", "s.txt");
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.actions.size(), 3u);
    EXPECT_EQ(s.actions[1].kind, K::KeyUp);
    EXPECT_EQ(s.actions[2].time, 0.25);
}

TEST(InputScript, LoadingNamesTheFileItCannotRead) {
    const InputScript missing = load_input_script("/nonexistent/dir/script.txt");
    EXPECT_EQ(missing.error,
              "/nonexistent/dir/script.txt: cannot read the input script: No such file or directory");
    // A folder exists and so needs its own message, different from the one for a missing file.
    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(load_input_script(folder).error, folder + ": cannot read the input script: it is a folder");

    const auto path = std::filesystem::temp_directory_path() / "iw_input_script_test.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is loaded. Its second line is the bad one, and the error must give the full path followed by
    // ":2:".
    std::ofstream(path) << "0 key down W\n0.1 bogus\n";
    EXPECT_EQ(load_input_script(path.string()).error,
              path.string() +
                  ":2: unknown action \"bogus\" (expected key, axis, button, pointer, mouse, click, call, "
                  "tilt or quit)");
    std::filesystem::remove(path);
}

// Uses EXPECT because the fatal ASSERT macros return without a value and cannot stand in a
// function that returns one. The script is moved into the player, and its name "p.txt" comes back
// in positions such as "p.txt:1".
InputScriptPlayer player_of(const char* text) {
    InputScript s = parse_input_script(text, "p.txt");
    EXPECT_TRUE(s.ok()) << s.error;
    return InputScriptPlayer(std::move(s));
}

TEST(InputScriptPlayer, AppliesActionsWhenTheirTimeIsReachedOnAFrameClockThatDrifts) {
    InputScriptPlayer player = player_of("0.5 key down W\n1.0 axis Vertical 1\n");
    InputState state;
    // 1/60 s frames summed in float drift below the exact value; 0.5 must still land on frame 30.
    float clock = 0;
    int down_frame = -1, axis_frame = -1;
    for (int frame = 0; frame <= 90; ++frame) {
        // The clock is read before it advances, so frame n plays at about n / 60 s: 0.5 belongs to
        // frame 30 and 1.0 to frame 60. A strict comparison with a clock slightly below 0.5 would
        // delay the key to frame 31.
        player.apply_due(clock, state);
        state.begin_frame();
        // Keeps the last frame that saw the press, so a press reported again later would also fail
        // the check. The axis holds its value, so for it the first frame is kept.
        if (state.key_down(KeyCode::W)) down_frame = frame;
        if (axis_frame < 0 && state.axis("Vertical") == 1.0f) axis_frame = frame;
        clock += 1.0f / 60.0f;
    }
    EXPECT_EQ(down_frame, 30);
    EXPECT_EQ(axis_frame, 60);
    EXPECT_TRUE(player.finished());
}

// A script written on one screen plays on another: pointer positions scale, axis by axis.
TEST(InputScriptPlayer, PointerPositionsScaleFromTheScriptsScreenToThePlayedOne) {
    // Each axis is scaled by played size over script size: 960 * 1280 / 1920 = 640 and 540 * 720 /
    // 1080 = 360. The third row halves only the width, so y must stay 540.
    struct Case {
        const char* header;
        Vec2 played_on, expected;
    } cases[] = {
        {"screen 1920x1080\n", {1280, 720}, {640, 360}},
        {"screen 1920x1080\n", {1920, 1080}, {960, 540}},
        {"screen 1920x1080\n", {960, 1080}, {480, 540}},
        {"", {1280, 720}, {960, 540}},  // no screen line: positions as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        InputScriptPlayer player = player_of((std::string(c.header) + "0 pointer down 2 960 540\n").c_str());
        // Set before the action is applied, because the scaling happens as the position goes into
        // the state.
        player.set_screen(c.played_on);
        InputState state;
        player.apply_due(0, state);
        state.begin_frame();
        EXPECT_EQ(state.pointer(2).position, c.expected);
    }
}

TEST(InputScriptPlayer, ATapPressesThisFrameAndReleasesTheNext) {
    InputScriptPlayer player = player_of("0 key tap Z\n0 button tap Jump\n");
    InputState state;
    player.apply_due(0, state);
    state.begin_frame();
    EXPECT_TRUE(state.key_down(KeyCode::Z));
    EXPECT_TRUE(state.button_down("Jump"));
    // In the frame of the tap the button counts both as just pressed and as held.
    EXPECT_TRUE(state.button("Jump"));
    // The script has nothing left at this time; the release is the second half of the tap, which
    // the player carries over to its next call.
    player.apply_due(1.0 / 60, state);
    state.begin_frame();
    EXPECT_TRUE(state.key_up(KeyCode::Z));
    EXPECT_FALSE(state.key(KeyCode::Z));
    EXPECT_TRUE(state.button_up("Jump"));
}

TEST(InputScriptPlayer, ClickCallAndQuitGoToTheCallbacksInScriptOrder) {
    InputScriptPlayer player =
        player_of("1 click Btn_Play\n1 call Levels LoadLevels 5\n1 call Player FlyBtn\n2 quit\n");
    std::vector<std::string> got;
    player.on_click = [&](const std::string& o) {
        // While a callback runs, current() is the action being played, so its file and line can be
        // reported.
        got.push_back("click " + o + " @" + player.where(*player.current()));
    };
    // The argument is empty when the script gives none, and is recorded here as "-".
    player.on_call = [&](const std::string& o, const std::string& op, std::optional<std::string> arg) {
        got.push_back("call " + o + "." + op + "(" + arg.value_or("-") + ")");
    };
    player.on_quit = [&] { got.push_back("quit"); };
    InputState state;
    player.apply_due(0.99, state);
    EXPECT_TRUE(got.empty());
    // The clock jumps past the three actions due at 1 s, and they all play in this one call in
    // script order.
    player.apply_due(1.5, state);
    player.apply_due(1.6, state);  // nothing is played twice
    EXPECT_EQ(got, (std::vector<std::string>{"click Btn_Play @p.txt:1", "call Levels.LoadLevels(5)",
                                             "call Player.FlyBtn(-)"}));
    // The quit at 2 s is still waiting, so the player is not finished although nothing is due.
    EXPECT_FALSE(player.finished());
    player.apply_due(2, state);
    EXPECT_EQ(got.back(), "quit");
    EXPECT_TRUE(player.finished());
    // Outside a callback there is no action in progress, so the pointer is null.
    EXPECT_EQ(player.current(), nullptr);
}

// The player has to move past an action before running its callback. If it moved on afterwards,
// the exception would leave A in place and the second call would throw again instead of playing B.
TEST(InputScriptPlayer, ACallbackThatThrowsDoesNotReplayItsActionOrLoseTheRest) {
    InputScriptPlayer player = player_of("1 click A\n1 click B\n");
    std::vector<std::string> got;
    player.on_click = [&](const std::string& o) {
        got.push_back(o);
        if (o == "A") throw std::runtime_error("boom");
    };
    InputState state;
    EXPECT_THROW(player.apply_due(1, state), std::runtime_error);
    // The same time as before: B was already due when A threw, and it must not be lost.
    player.apply_due(1, state);
    EXPECT_EQ(got, (std::vector<std::string>{"A", "B"}));
}

// Actions without a callback are passed over without an error, and an unhandled quit does not end
// the script: the key after it is still pressed.
TEST(InputScriptPlayer, UnsetCallbacksDropTheirActions) {
    InputScriptPlayer player = player_of("0 click A\n0 call A B\n0 quit\n0 key down Q\n");
    InputState state;
    player.apply_due(0, state);
    state.begin_frame();
    EXPECT_TRUE(state.key_down(KeyCode::Q)) << "the input after them still plays";
}

}  // namespace
}  // namespace engine
