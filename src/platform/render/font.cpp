/*
 * Turns a TrueType file into a coverage atlas with metrics, and UTF-8 text into codepoints and
 * measured lines. Until load() succeeds the advances are 0, so nothing has a width. layout() takes
 * what decode() yields, so line indices count codepoints, not bytes. Widths stay in baked pixels,
 * and a caller scales them to the size it draws.
 */
#include "render/font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace engine {

bool Font::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return false;
    atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    std::array<stbtt_bakedchar, kCount> baked{};
    // A result of 0 or less means that not all glyphs fitted, so the partly filled atlas is
    // dropped.
    if (stbtt_BakeFontBitmap(ttf.data(), 0, kBakedPixels, atlas_.data(), kAtlasSize, kAtlasSize, kFirst,
                             kCount, baked.data()) <= 0) {
        atlas_.clear();
        return false;
    }
    for (int i = 0; i < kCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        glyphs_[i] = {static_cast<float>(b.x0),
                      static_cast<float>(b.y0),
                      static_cast<float>(b.x1),
                      static_cast<float>(b.y1),
                      b.xoff,
                      b.yoff,
                      b.xadvance};
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Maps ascent minus descent to 64 pixels. Descent is negative below the baseline, so with a
    // gap of 0 the line height is 64.
    float scale = stbtt_ScaleForPixelHeight(&info, kBakedPixels);
    ascent_ = static_cast<float>(ascent) * scale;
    line_height_ = static_cast<float>(ascent - descent + gap) * scale;
    return loaded_ = true;
}

void Font::decode(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = '?';
        // Continuation bytes expected after this lead byte: 0xC3 0xA9 gives 3 << 6 | 0x29 = 0xE9.
        // A stray continuation byte gets 0 and becomes one '?'.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
        if (c < 0x80) {
            cp = c;
        } else if (extra) {
            cp = c & (0x3F >> extra);
            for (size_t k = 1; k <= extra; ++k) {
                unsigned char cc = i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
                if ((cc & 0xC0) != 0x80) {
                    cp = '?';
                    // Steps over the valid part only, so the byte that broke the sequence is
                    // decoded afresh.
                    extra = k - 1;
                    break;
                }
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        if (cp != '\n' && (cp < kFirst || cp >= static_cast<uint32_t>(kFirst + kCount))) cp = '?';
        out.push_back(cp);
        i += 1 + extra;
    }
}

const Font::Glyph& Font::glyph(uint32_t cp) const {
    if (cp < kFirst || cp >= static_cast<uint32_t>(kFirst + kCount)) cp = '?';
    return glyphs_[cp - kFirst];
}

void Font::layout(const std::vector<uint32_t>& text, float max_width, std::vector<Line>& out) const {
    out.clear();
    size_t begin = 0, last_space = std::string::npos;
    float width = 0, width_at_space = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            out.push_back({begin, i, width});
            begin = i + 1, width = 0, last_space = std::string::npos;
            continue;
        }
        float advance = glyph(text[i]).advance;
        if (text[i] == ' ') last_space = i, width_at_space = width;
        if (width + advance > max_width && last_space != std::string::npos && last_space > begin) {
            out.push_back({begin, last_space, width_at_space});
            // Keeps the width after the space: 85 so far, 50 at the space and a space of 5 leave
            // 30.
            width -= width_at_space + glyph(' ').advance;
            begin = last_space + 1, last_space = std::string::npos;
        }
        width += advance;
    }
    // Added even for empty text, which gives one empty line.
    out.push_back({begin, text.size(), width});
}

std::filesystem::path Font::find_default() {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"})
        if (std::filesystem::is_regular_file(p)) return p;
    return {};
}

}  // namespace engine
