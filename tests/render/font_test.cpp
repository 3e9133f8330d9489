// Text layout on the baked font: lines broken at spaces to fit a width.
#include "render/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Decodes the text, lays it out and cuts the original string at each Line's begin and end. Those
// positions come from the decoded code points but are used as byte offsets, so the helper suits
// only text with one byte per character.
std::vector<std::string> lines(const engine::Font& font, const std::string& text, float width) {
    std::vector<uint32_t> cps;
    engine::Font::decode(text, cps);
    std::vector<engine::Font::Line> out;
    font.layout(cps, width, out);
    std::vector<std::string> result;
    for (auto& l : out)
        result.emplace_back(text.begin() + static_cast<long>(l.begin),
                            text.begin() + static_cast<long>(l.end));
    return result;
}

TEST(Font, text_breaks_at_spaces_to_fit_and_a_long_word_stands_alone) {
    engine::Font font;
    auto file = engine::Font::find_default();
    if (file.empty() || !font.load(file)) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    // Four letters fit in 4.5 advances and eight do not, so at this width each "mmmm" gets a line;
    // at three times the width, 13.5 advances, two words and their space share one.
    const float word = font.glyph('m').advance * 4.5f;  // about one four-letter word
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> expected;
    };
    // The newline breaks a line that has plenty of room left, and empty text still gives one empty
    // line rather than none.
    const std::vector<Case> cases = {
        {"mmmm mmmm mmmm", word, {"mmmm", "mmmm", "mmmm"}},
        {"mmmm mmmm", word * 3, {"mmmm mmmm"}},
        {"mmmmmmmmmmmm mm", word, {"mmmmmmmmmmmm", "mm"}},
        {"one\ntwo", word * 10, {"one", "two"}},
        {"", word, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(font, c.text, c.width), c.expected) << c.text;
}

TEST(Font, decoding_keeps_latin1_and_replaces_the_rest) {
    std::vector<uint32_t> cps;
    // Seven bytes become four code points: the two-byte C3 A9 is 0xE9, the three-byte euro sign
    // gives a single '?', and FF gives another.
    engine::Font::decode("a\xC3\xA9\xE2\x82\xAC\xFF", cps);  // a, e acute, the euro sign, a stray byte
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, '?', '?'}));
}

}  // namespace
