// The UI font: DejaVu Sans baked once into a glyph atlas (stb_truetype), and text laid out in lines
// that fit a width. Layout is plain arithmetic on the baked metrics, so it needs no GL.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font {
public:
    static constexpr int kAtlasSize = 1024;
    static constexpr float kBakedPixels = 64;        // glyphs are drawn scaled from this height
    static constexpr int kFirst = 32, kCount = 224;  // Latin-1 from the space on

    struct Glyph {
        float x0, y0, x1, y1;       // atlas pixels
        float xoff, yoff, advance;  // baked pixels; yoff from the baseline, downwards
    };
    struct Line {
        size_t begin, end;  // codepoint indices
        float width;        // baked pixels
    };

    // Reads and bakes a TrueType file. False (and the atlas left empty) when it cannot.
    bool load(const std::filesystem::path& file);
    bool loaded() const { return loaded_; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }  // one byte of coverage a pixel

    // The text as codepoints the atlas holds (anything else becomes '?').
    static void decode(std::string_view utf8, std::vector<uint32_t>& out);
    const Glyph& glyph(uint32_t codepoint) const;
    // Breaks at spaces (and at newlines) so each line is at most `max_width` baked pixels wide when it
    // can be; a word wider than that stands alone on its line.
    void layout(const std::vector<uint32_t>& text, float max_width, std::vector<Line>& out) const;
    float ascent() const { return ascent_; }
    float line_height() const { return line_height_; }

    // Where DejaVu Sans is on a Debian system, or "" when it is not installed.
    static std::filesystem::path find_default();

private:
    std::vector<uint8_t> atlas_;
    std::array<Glyph, kCount> glyphs_{};
    float ascent_ = 0, line_height_ = kBakedPixels;
    bool loaded_ = false;
};

}  // namespace engine
