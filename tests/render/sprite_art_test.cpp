// Every sprite of the shipped collections has its placeholder picture (tools/sprite_art writes them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sprite2d/sprite_assets.h"

namespace {

namespace fs = std::filesystem;

TEST(SpriteArt, every_sprite_of_every_collection_has_a_picture) {
    const fs::path sprites = fs::path(IW_SOURCE_DATA_DIR) / "assets" / "sprites";
    int checked = 0;
    // Looks only at the top level of the folder; the pictures sit one level down and are reached
    // by name.
    for (auto& entry : fs::directory_iterator(sprites)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto collection =
            engine::parse_sprite_collection(text.str(), entry.path().filename().string(), &error);
        if (!collection) continue;  // an animation library
        fs::path folder = entry.path();
        // Dropping the extension turns a collection's path into its picture folder: sprites/x.json
        // leads to sprites/x, where a sprite named a needs a.png.
        folder.replace_extension();
        for (const engine::SpriteDef& def : collection->sprites) {
            // EXPECT rather than ASSERT, so one run lists every missing picture.
            EXPECT_TRUE(fs::is_regular_file(folder / (def.name + ".png")))
                << folder / (def.name + ".png")
                << " is missing: run build/tools/sprite_art data/assets/sprites";
            ++checked;
        }
    }
    // Without this the test would pass on a folder that holds no collections at all.
    EXPECT_GT(checked, 0);
}

}  // namespace
