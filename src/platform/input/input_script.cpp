/*
 * Parses input scripts, plays them against the clock and writes actions back as script lines. Text
 * is cut into lines, each line into tokens, and LineParser turns the tokens after the time into a
 * ScriptAction; a LineError thrown at any depth is caught in parse_input_script(), which adds the
 * place and gives up the whole script. The player then walks the actions in time order, sending
 * state changes to InputState and the rest to its callbacks. The formatting functions at the end
 * must stay in step with the parser's grammar, since they produce the lines it reads.
 */
#include "input/input_script.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "input/input_state.h"

namespace engine {

namespace {

// Thrown by the line parser with the message only; the caller adds "FILE:LINE: ".
struct LineError {
    std::string message;
};

std::string in_quotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower() is undefined for negative values, which bytes outside ASCII have where char is
    // signed, hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Joins tokens from `from` up to but not including `to` with single spaces, so several spaces
// inside an unquoted name shrink to one.
std::string join(const std::vector<std::string>& tokens, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) out += (i > from ? " " : "") + tokens[i];
    return out;
}

bool is_space(char c) {
    // The carriage return counts as space because lines are split at the line feed alone; a file
    // with CRLF line ends would otherwise keep it in its last token.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits at white space; "#" outside quotes ends the line; "..." is one token.
std::vector<std::string> tokenize(std::string_view line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        if (is_space(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string token;
        // A quote is special only at the start of a token; inside a word it is an ordinary
        // character. The quoted text is taken as it stands, without escapes, and "" gives an empty
        // token.
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) throw LineError{"a quoted name is not closed"};
            token = line.substr(i + 1, close - i - 1);
            i = close + 1;
            // Rejects text glued to the closing quote, such as "Big Door"Open, which would
            // otherwise quietly become two tokens. A comment may follow directly.
            if (i < line.size() && !is_space(line[i]) && line[i] != '#')
                throw LineError{"a quoted name must be followed by a space"};
        } else {
            while (i < line.size() && !is_space(line[i]) && line[i] != '#') token += line[i++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Accepts a token only if all of it is one finite number: "+0.5" gives 0.5, while "1.5x", "inf"
// and an empty token give nothing. from_chars() does not take a leading plus, so it is removed
// first, and it ignores the locale, so the decimal sign is a point everywhere.
std::optional<double> to_number(std::string_view s) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// One line's tokens after the time: tokens[0] is the verb.
class LineParser {
public:
    explicit LineParser(std::vector<std::string> tokens) : t_(std::move(tokens)) {}

    void parse(ScriptAction& a) {
        // Verbs match in any letter case, but the error below quotes the word as it was written.
        // The first token exists because parse_line() refuses a line that has only a time.
        const std::string verb = lower(t_[0]);
        if (verb == "key") return key(a);
        if (verb == "axis") return axis(a);
        if (verb == "button") return button(a);
        if (verb == "pointer") return pointer(a);
        if (verb == "mouse") return mouse(a);
        if (verb == "click") return click(a);
        if (verb == "call") return call(a);
        if (verb == "tilt") return tilt(a);
        if (verb == "quit") return quit(a);
        throw LineError{"unknown action " + in_quotes(t_[0]) +
                        " (expected key, axis, button, pointer, mouse, click, call, tilt or quit)"};
    }

private:
    size_t args() const { return t_.size() - 1; }
    // Arguments count from 0 after the verb. There is no range check, so each caller must compare
    // args() first.
    const std::string& arg(size_t i) const { return t_[i + 1]; }

    float number(size_t i, std::string_view what) const {
        auto d = to_number(arg(i));
        if (!d) throw LineError{std::string(what) + ": " + in_quotes(arg(i)) + " is not a number"};
        return static_cast<float>(*d);
    }

    void no_more(size_t used, std::string_view what) const {
        // The number of arguments used is also the index of the first one left over, which is the
        // one named in the message.
        if (args() > used) throw LineError{std::string(what) + ": unexpected " + in_quotes(arg(used))};
    }

    // "down", "up" or "tap" (pointer: "down", "move", "up"), mapped onto three kinds.
    ScriptActionKind edge(std::string_view verb, const char* words[3], ScriptActionKind kinds[3]) const {
        const std::string expected =
            std::string(verb) + ": expected " + words[0] + ", " + words[1] + " or " + words[2];
        if (args() == 0) throw LineError{expected};
        const std::string word = lower(arg(0));
        // The two arrays are parallel: the position of the matching word picks the kind, so both
        // must be kept in the same order.
        for (int i = 0; i < 3; ++i)
            if (word == words[i]) return kinds[i];
        throw LineError{expected + ", got " + in_quotes(arg(0))};
    }

    // Rebuilds the start of the line as a prefix for errors, such as "key down" for two words. The
    // count is clamped, so a line shorter than that is still described.
    std::string what(size_t words) const { return join(t_, 0, std::min(words, t_.size())); }

    void key(ScriptAction& a) {
        const char* words[3] = {"down", "up", "tap"};
        ScriptActionKind kinds[3] = {ScriptActionKind::KeyDown, ScriptActionKind::KeyUp,
                                     ScriptActionKind::KeyTap};
        a.kind = edge("key", words, kinds);
        if (args() < 2) throw LineError{what(2) + ": missing the key name"};
        auto k = key_from_name(arg(1));
        if (!k)
            throw LineError{"unknown key " + in_quotes(arg(1)) + " (" + std::string(key_name_hint()) + ")"};
        no_more(2, what(3));
        a.key = *k;
    }

    void axis(ScriptAction& a) {
        a.kind = ScriptActionKind::Axis;
        if (args() < 2) throw LineError{"axis: expected an axis name and a value"};
        // The value is last, so a name like Mouse X needs no quotes.
        a.name = join(t_, 1, t_.size() - 1);
        // In `axis Mouse X 0.5` the tokens from 1 up to the last give the name "Mouse X", and the
        // last argument, index 2, gives 0.5.
        a.value = number(args() - 1, "axis " + a.name);
    }

    void button(ScriptAction& a) {
        const char* words[3] = {"down", "up", "tap"};
        ScriptActionKind kinds[3] = {ScriptActionKind::ButtonDown, ScriptActionKind::ButtonUp,
                                     ScriptActionKind::ButtonTap};
        a.kind = edge("button", words, kinds);
        if (args() < 2) throw LineError{what(2) + ": missing the button name"};
        // Everything after the edge word is the name, so spaces need no quotes and there can be no
        // surplus argument to reject.
        a.name = join(t_, 2, t_.size());
    }

    void pointer(ScriptAction& a) {
        const char* words[3] = {"down", "move", "up"};
        ScriptActionKind kinds[3] = {ScriptActionKind::PointerDown, ScriptActionKind::PointerMove,
                                     ScriptActionKind::PointerUp};
        a.kind = edge("pointer", words, kinds);
        // Holds the verb and its edge word, such as "pointer down", to open the messages below.
        const std::string w = what(2);
        // The older move without an id is pointer 0's, so scripts written before fingers had ids play on.
        if (a.kind == ScriptActionKind::PointerMove && args() == 3) {
            a.position = Vec2(number(1, w), number(2, w));
            return;
        }
        if (args() < 4) throw LineError{w + ": expected a pointer id and a position (ID X Y)"};
        const std::string& id = arg(1);
        // Allowing one or two digits and nothing else refuses signs and fractions, and guarantees
        // that stoi() below can neither throw nor overflow.
        const bool digits =
            !id.empty() && id.size() <= 2 && id.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(id) >= InputState::kMaxPointers)
            throw LineError{w + ": the pointer id must be a whole number from 0 to " +
                            std::to_string(InputState::kMaxPointers - 1) + ", got " + in_quotes(id)};
        a.pointer_id = std::stoi(id);
        a.position = Vec2(number(2, w), number(3, w));
        no_more(4, w);
    }

    // An extra mouse button (1 right, 2 middle) held on its own; button 0 is the pointer.
    void mouse(ScriptAction& a) {
        // With no arguments the word is empty, which matches neither choice and so leads to the
        // same error.
        const std::string verb = args() > 0 ? lower(arg(0)) : "";
        if (verb != "down" && verb != "up")
            throw LineError{"mouse: expected down or up and a button (1 or 2)"};
        a.kind = verb == "down" ? ScriptActionKind::MouseButtonDown : ScriptActionKind::MouseButtonUp;
        const std::string w = what(2);
        if (args() < 2 || (arg(1) != "1" && arg(1) != "2"))
            throw LineError{w + ": the button must be 1 (right) or 2 (middle)" +
                            (args() < 2 ? "" : ", got " + in_quotes(arg(1)))};
        // pointer_id carries the button number for the mouse kinds; the check above has left only
        // "1" or "2", so subtracting '0' gives 1 or 2.
        a.pointer_id = arg(1)[0] - '0';
        no_more(2, w);
    }

    void click(ScriptAction& a) {
        a.kind = ScriptActionKind::Click;
        if (args() < 1) throw LineError{"click: missing the object name"};
        a.name = join(t_, 1, t_.size());
    }

    void call(ScriptAction& a) {
        a.kind = ScriptActionKind::Call;
        if (args() < 2)
            throw LineError{"call: expected an object and an operation, and at most one argument"};
        // Unlike in click, each part here is a single token, so an object name with spaces needs
        // quotes: `call "Big Door" Open 2` gives the object Big Door, the operation Open and the
        // argument 2, which is kept as text.
        a.name = arg(0);
        a.operation = arg(1);
        if (args() >= 3) a.argument = arg(2);
        if (args() > 3) no_more(3, what(4));
    }

    void tilt(ScriptAction& a) {
        a.kind = ScriptActionKind::Tilt;
        if (args() < 3) throw LineError{"tilt: expected three numbers (X Y Z)"};
        a.tilt = Vec3(number(0, "tilt"), number(1, "tilt"), number(2, "tilt"));
        no_more(3, "tilt");
    }

    void quit(ScriptAction& a) {
        a.kind = ScriptActionKind::Quit;
        no_more(0, "quit");
    }

    std::vector<std::string> t_;
};

std::string format_time(double t) {
    std::ostringstream out;
    // The stream's default of six significant digits applies, so 12.3456789 shows as 12.3457. That
    // is enough for an error message, the only use of this text.
    out << t;
    return out.str();
}

// Parses one non-empty line; `previous` is the time of the action before it.
ScriptAction parse_line(std::vector<std::string> tokens, double previous) {
    ScriptAction a;
    auto time = to_number(tokens[0]);
    if (!time)
        throw LineError{"expected a time in seconds at the start of the line, got " + in_quotes(tokens[0])};
    if (*time < 0) throw LineError{"the time " + tokens[0] + " is negative"};
    // Equal times are allowed, and such actions keep their order in the file. The player relies on
    // this ordering to stop at the first action that is not yet due.
    if (*time < previous)
        throw LineError{"the time " + tokens[0] + " is before the previous action's " +
                        format_time(previous) + " (actions must be in time order)"};
    if (tokens.size() < 2) throw LineError{"missing the action after the time"};
    a.time = *time;
    // Dropping the time puts the verb at index 0, where LineParser expects it.
    tokens.erase(tokens.begin());
    LineParser(std::move(tokens)).parse(a);
    return a;
}

// `screen WxH`: once, before the first action.
void parse_screen(const std::vector<std::string>& tokens, InputScript& script) {
    if (!script.actions.empty()) throw LineError{"the screen line must come before the first action"};
    // A positive width doubles as the mark that a screen line was already read, since an accepted
    // width is at least 1.
    if (script.screen.x > 0) throw LineError{"a second screen line"};
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The last %c is there to catch trailing text: "1920x1080" fills exactly three fields,
    // "1920x1080px" fills four and "1920x" only two, so anything but 3 is refused.
    if (tokens.size() != 2 || std::sscanf(tokens[1].c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 ||
        x != 'x' || w <= 0 || h <= 0 || w > 100000 || h > 100000)
        throw LineError{"expected \"screen WIDTHxHEIGHT\" in pixels, e.g. \"screen 1920x1080\""};
    script.screen = Vec2(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace

// Reads the whole text or nothing: the first bad line empties the action list and sets the error,
// so a caller never plays the first half of a broken script. Text with no lines of content gives a
// script without actions and without an error.
InputScript parse_input_script(std::string_view text, std::string_view file_name) {
    InputScript script;
    script.file_name = file_name;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // editors on some systems add a BOM
    int line_number = 0;
    double previous = 0;
    while (!text.empty() || line_number == 0) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The rest after a final line feed is empty and ends the loop, so it does not count as one
        // more line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++line_number;
        try {
            auto tokens = tokenize(line);
            if (tokens.empty()) continue;
            // The screen line has no time, so it must be picked out before parse_line(), which
            // demands one as the first token.
            if (tokens[0] == "screen") {
                parse_screen(tokens, script);
                continue;
            }
            script.actions.push_back(parse_line(std::move(tokens), previous));
            // Blank and comment lines were counted too, so this is the line an editor shows;
            // where() prints it when the action is played.
            script.actions.back().line = line_number;
            previous = script.actions.back().time;
        } catch (const LineError& e) {
            script.actions.clear();
            script.error = std::string(file_name) + ":" + std::to_string(line_number) + ": " + e.message;
            return script;
        }
    }
    return script;
}

InputScript load_input_script(const std::string& path) {
    std::error_code ec;
    // The error code overload does not throw when the path cannot be examined; the attempt to open
    // the file below then reports the failure.
    if (std::filesystem::is_directory(path, ec)) {
        InputScript script{path, {}, path + ": cannot read the input script: it is a folder", {}};
        return script;
    }
    // Cleared so that the message cannot show a reason left behind by some earlier, unrelated
    // call.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // For an empty file this sets the fail flag on `text`, not on `in`, so the check below passes
    // and the result is an empty script rather than an error.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        const std::string reason = errno ? std::strerror(errno) : "it cannot be opened";
        return InputScript{path, {}, path + ": cannot read the input script: " + reason, {}};
    }
    return parse_input_script(text.str(), path);
}

// --- the player ----------------------------------------------------------------------------------

std::string InputScriptPlayer::where(const ScriptAction& action) const {
    return script_.file_name + ":" + std::to_string(action.line);
}

// Plays every action due by now, in order, so a long frame catches up on several at once. next_
// keeps the position between calls, and the tolerance lets an action count as due when its time is
// only slightly ahead of the clock.
void InputScriptPlayer::apply_due(double unscaled_time, InputState& state) {
    while (next_ < script_.actions.size() && script_.actions[next_].time <= unscaled_time + kTolerance) {
        // Advance first: if a callback throws, its action is not played a second time.
        const ScriptAction& action = script_.actions[next_++];
        // Set only while the action is applied, so that a handler can name the script line it was
        // called from. Both ways out, normal and by exception, must clear it again.
        current_ = &action;
        try {
            apply(action, state);
        } catch (...) {
            current_ = nullptr;
            throw;
        }
        current_ = nullptr;
    }
}

// Returns true when the action was a change of input state and has been made, and false for click,
// call and quit, which the caller must pass on to its own handlers.
bool apply_input_action(const ScriptAction& a, InputState& state) {
    using K = ScriptActionKind;
    // clang-format off
    switch (a.kind) {
        case K::KeyDown:     state.press_key(a.key); return true;
        case K::KeyUp:       state.release_key(a.key); return true;
        // Press and release in one frame's queue: the state shows it down now and up next frame.
        case K::KeyTap:      state.press_key(a.key); state.release_key(a.key); return true;
        case K::Axis:        state.set_axis(a.name, a.value); return true;
        case K::ButtonDown:  state.press_button(a.name); return true;
        case K::ButtonUp:    state.release_button(a.name); return true;
        // As with a key tap, the press must be queued before the release.
        case K::ButtonTap:   state.press_button(a.name); state.release_button(a.name); return true;
        case K::PointerDown: state.pointer_press(a.pointer_id, a.position); return true;
        case K::PointerMove: state.pointer_move(a.pointer_id, a.position); return true;
        case K::PointerUp:   state.pointer_release(a.pointer_id, a.position); return true;
        case K::MouseButtonDown: state.press_pointer_button(a.pointer_id); return true;
        case K::MouseButtonUp:   state.release_pointer_button(a.pointer_id); return true;
        case K::Tilt:        state.set_tilt(a.tilt); return true;
        case K::Click: case K::Call: case K::Quit: return false;
    }
    // clang-format on
    return false;
}

void InputScriptPlayer::apply(const ScriptAction& written, InputState& state) {
    using K = ScriptActionKind;
    ScriptAction scaled;
    bool rescaled = false;
    const bool pointer =
        written.kind == K::PointerDown || written.kind == K::PointerMove || written.kind == K::PointerUp;
    // Positions are scaled only when both sizes are known and differ; without a screen line they
    // are used as written.
    const Vec2 from = script_.screen;
    if (pointer && from.x > 0 && from.y > 0 && screen_.x > 0 && screen_.y > 0 &&
        (from.x != screen_.x || from.y != screen_.y)) {
        scaled = written;
        rescaled = true;
        // Each axis scales by itself: a script for 1920x1080 played at 960x540 turns (400, 300)
        // into (200, 150). The work is done on a copy, so the stored action keeps its written
        // position.
        scaled.position =
            Vec2(written.position.x * screen_.x / from.x, written.position.y * screen_.y / from.y);
    }
    const ScriptAction& a = rescaled ? scaled : written;
    if (!apply_input_action(a, state)) {
        if (a.kind == K::Click && on_click) on_click(a.name);
        if (a.kind == K::Call && on_call) on_call(a.name, a.operation, a.argument);
        if (a.kind == K::Quit && on_quit) on_quit();
    }
    // Comes after the state change or callback and receives the scaled position, the one really
    // applied. A callback that throws out of this method skips it.
    if (on_applied) on_applied(a);
}

// --- writing -------------------------------------------------------------------------------------

std::string format_script_time(double seconds) {
    char text[48];
    // Six decimals are always printed, so there is a point at which the trimming of zeros must
    // stop: 10.000000 becomes "10." and then "10", never "1". A tiny negative time can round to
    // "-0", which is written as "0".
    std::snprintf(text, sizeof text, "%.6f", seconds);
    std::string t = text;
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t == "-0" ? "0" : t;
}

namespace {

// A name goes in quotes when the parser would otherwise split it or read a comment into it.
std::string name_token(const std::string& name) {
    // An empty name also needs quotes, or it would vanish from the line and the next token would
    // take its place.
    bool plain = !name.empty();
    for (char c : name) plain = plain && !is_space(c) && c != '#' && c != '"';
    return plain ? name : "\"" + name + "\"";
}

// The shortest text that reads back as the same float.
std::string number_token(float value) {
    char text[32];
    // to_chars() writes no terminating zero, so the string is built from the end pointer it
    // returns. The buffer is ample for the shortest form of a float.
    auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

}  // namespace

// Writes one action as a line for parse_line(), with the words in the order LineParser reads them;
// a new kind or a changed order needs both sides edited together.
std::string format_script_action(const ScriptAction& a) {
    using K = ScriptActionKind;
    const std::string key(key_name(a.key));
    const std::string at = format_script_time(a.time) + " ";
    auto position = [&] { return number_token(a.position.x) + " " + number_token(a.position.y); };
    const std::string id = std::to_string(a.pointer_id);
    // clang-format off
    switch (a.kind) {
        case K::KeyDown:     return at + "key down " + key;
        case K::KeyUp:       return at + "key up " + key;
        case K::KeyTap:      return at + "key tap " + key;
        // Quoting turns "Mouse X" into one token, which the parser's join gives back unchanged,
        // inner spaces included.
        case K::Axis:        return at + "axis " + name_token(a.name) + " " + number_token(a.value);
        case K::ButtonDown:  return at + "button down " + name_token(a.name);
        case K::ButtonUp:    return at + "button up " + name_token(a.name);
        case K::ButtonTap:   return at + "button tap " + name_token(a.name);
        case K::PointerDown: return at + "pointer down " + id + " " + position();
        case K::PointerMove: return at + "pointer move " + id + " " + position();
        case K::PointerUp:   return at + "pointer up " + id + " " + position();
        case K::MouseButtonDown: return at + "mouse down " + id;
        case K::MouseButtonUp:   return at + "mouse up " + id;
        case K::Click:       return at + "click " + name_token(a.name);
        case K::Call:
            // The argument is written only if there is one, so a call without an argument stays
            // different from a call with an empty one, written as "".
            return at + "call " + name_token(a.name) + " " + name_token(a.operation) +
                   (a.argument ? " " + name_token(*a.argument) : "");
        case K::Tilt:
            return at + "tilt " + number_token(a.tilt.x) + " " + number_token(a.tilt.y) + " " +
                   number_token(a.tilt.z);
        case K::Quit:        return at + "quit";
    }
    // clang-format on
    return at + "quit";
}

}  // namespace engine
