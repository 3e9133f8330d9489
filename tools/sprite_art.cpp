// Placeholder art for every sprite of every sprite collection: for assets/sprites/NAME.json it writes
// assets/sprites/NAME/<sprite>.png. The pictures are light grey shapes that the renderer tints with the
// sprite's colour, so the colours stay in the collection files; the shape follows the sprite's name
// (buttons are rounded, "on"/"off" round, "lock" a padlock, backgrounds and rooms a soft pattern).
//
//   build/tools/sprite_art data/assets/sprites
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPixelsPerUnit = 64;
constexpr int kMaxSide = 256;

struct Canvas {
    int w, h;
    std::vector<uint8_t> rgba;
    Canvas(int w_, int h_) : w(w_), h(h_), rgba(static_cast<size_t>(w_ * h_ * 4), 0) {}
    void put(int x, int y, float grey, float alpha) {
        uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
        const uint8_t g = static_cast<uint8_t>(std::clamp(grey, 0.0f, 1.0f) * 255);
        p[0] = p[1] = p[2] = g;
        p[3] = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255);
    }
};

// Signed distance to a rounded box centred in the picture (negative inside), in pixels.
float rounded_box(float x, float y, float half_w, float half_h, float radius) {
    float qx = std::fabs(x) - half_w + radius, qy = std::fabs(y) - half_h + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

bool has(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

// The shape for a sprite name: distance to its outline at a pixel (relative to the centre).
float shape(const std::string& name, float x, float y, float hw, float hh) {
    const float side = std::min(hw, hh);
    if (name == "on" || name == "off" || has(name, "glass") || has(name, "swab"))
        return std::hypot(x, y) - side;
    if (name == "lock") {
        float body = rounded_box(x, y + hh * 0.25f, hw * 0.8f, hh * 0.55f, side * 0.15f);
        float ring = std::fabs(std::hypot(x, y - hh * 0.3f) - hw * 0.45f) - side * 0.12f;
        return std::min(body, y < hh * 0.3f ? 1e9f : ring);
    }
    if (has(name, "btn") || has(name, "button")) return rounded_box(x, y, hw, hh, side * 0.35f);
    return rounded_box(x, y, hw, hh, side * 0.12f);
}

Canvas draw(const std::string& name, float width_units, float height_units) {
    float scale = kPixelsPerUnit;
    float longest = std::max(width_units, height_units) * scale;
    if (longest > kMaxSide) scale *= kMaxSide / longest;
    const int w = std::max(4, static_cast<int>(std::lround(width_units * scale)));
    const int h = std::max(4, static_cast<int>(std::lround(height_units * scale)));
    Canvas c(w, h);
    const float hw = w * 0.5f - 1, hh = h * 0.5f - 1, border = std::max(1.5f, std::min(hw, hh) * 0.08f);
    // Whole-screen pictures (rooms, backgrounds, loading screens) get a soft pattern, not a panel's rim.
    const bool backdrop = name == "background" || name == "loading" || width_units * height_units >= 60;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // y up from the centre; rows are written top first
            float x = px + 0.5f - w * 0.5f, y = h * 0.5f - (py + 0.5f);
            float d = backdrop ? rounded_box(x, y, hw + 1, hh + 1, 0) : shape(name, x, y, hw, hh);
            float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (alpha <= 0) continue;
            float shade = 0.82f + 0.18f * (y / (hh + 1));  // lit from above
            if (backdrop) shade = 0.92f + 0.03f * std::sin((x + y) * 0.15f);
            if (!backdrop && d > -border) shade *= 0.72f;  // the rim
            if (!backdrop && y > hh * 0.45f && d < -border)
                shade = std::min(1.0f, shade + 0.08f);  // a gloss band
            c.put(px, py, shade, alpha);
        }
    return c;
}

int write_collection(const fs::path& file) {
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("sprites")) return 0;  // an animation library, or not ours
    fs::path folder = file;
    folder.replace_extension();
    fs::create_directories(folder);
    int written = 0;
    for (const auto& s : j["sprites"]) {
        const std::string name = s.value("name", "");
        auto size = s.value("size", std::vector<float>{1, 1});
        if (name.empty() || size.size() != 2) continue;
        Canvas c = draw(name, size[0], size[1]);
        const fs::path out = folder / (name + ".png");
        if (!stbi_write_png(out.string().c_str(), c.w, c.h, 4, c.rgba.data(), c.w * 4)) {
            std::cerr << "sprite_art: cannot write " << out << '\n';
            return -1;
        }
        ++written;
    }
    std::cout << file.filename().string() << ": " << written << " sprites\n";
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !fs::is_directory(argv[1])) {
        std::cerr << "usage: sprite_art DATA/assets/sprites\n";
        return 2;
    }
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(argv[1]))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files)
        if (write_collection(f) < 0) return 1;
    return 0;
}
