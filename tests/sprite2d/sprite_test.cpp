// Sprites: bounds, colour, sprite by name, and the collection assets behind them.
#include "sprite2d/sprite.h"

#include "sprite2d/register.h"
#include "sprite_fixture.h"

using namespace engine;
using sprite_test::SpriteFixture;

namespace {

// Checks how a Sprite turns a collection path and a sprite name into size, colour and bounds, and
// how failures along that way are reported. Most tests build a Sprite from the fixture's files,
// change it through its fields or setters, and read back the result together with the captured
// log. Two further tests need no engine: one parses the sample assets in the source tree, the
// other looks up the registered types and fields by name.
class Sprites : public SpriteFixture {
protected:
    Sprite& make(const std::string& name, const std::string& sprite,
                 const std::string& collection = "sprites/kit.json") {
        eng->begin_batch();  // as the scene loader does: fields first, then the creation hooks
        auto& s = eng->create_object(name).add_component<Sprite>();
        s.collection.path = collection;
        s.spriteName = sprite;
        eng->end_batch();
        return s;
    }
};

TEST_F(Sprites, local_bounds_come_from_the_size_and_pivot_unscaled_and_unrotated) {
    Sprite& a = make("a", "a");
    Sprite& b = make("b", "b");
    // Neither the scale of 3 nor the 45 degree turn may appear in the expected boxes, which are in
    // the sprite's own space.
    a.object().set_local_scale({3, 3, 3});
    a.object().set_euler_angles({0, 0, 45});
    struct Case {
        Sprite* sprite;
        bool flip;
        Vec3 min, max;
    };
    // "a" is 1 by 2 and names no pivot, so it is centred: half of each size on either side. "b" is
    // 2 by 1 with its pivot at the corner, so x runs from 0 to 2; flipping negates and swaps those
    // ends, giving -2 to 0, and leaves y alone.
    const Case cases[] = {
        {&a, false, {-0.5f, -1, 0}, {0.5f, 1, 0}},
        {&b, false, {0, 0, 0}, {2, 1, 0}},
        {&b, true, {-2, 0, 0}, {0, 1, 0}},  // mirrored about the pivot
    };
    for (const Case& c : cases) {
        c.sprite->flipX = c.flip;
        Bounds bounds = c.sprite->local_bounds();
        EXPECT_EQ(bounds.min, c.min) << c.sprite->spriteName << (c.flip ? " flipped" : "");
        EXPECT_EQ(bounds.max, c.max) << c.sprite->spriteName << (c.flip ? " flipped" : "");
    }
    Sprite& none = make("none", "");
    EXPECT_EQ(none.local_bounds().size(), Vec3::zero());
}

TEST_F(Sprites, a_sprite_is_set_by_name_from_its_own_collection_and_an_unknown_name_changes_nothing) {
    Sprite& filler = make("injectionFiller", "a");
    EXPECT_TRUE(filler.set_sprite("filler3"));
    EXPECT_EQ(filler.spriteName, "filler3");
    EXPECT_EQ(filler.local_bounds().size(), Vec3(0.3f, 1.4f, 0));

    EXPECT_FALSE(filler.set_sprite("filler7"));
    EXPECT_EQ(filler.spriteName, "filler3");
    // One failed call gives one warning, which names both the sprite asked for and the object that
    // asked.
    EXPECT_EQ(lines(LogLevel::Warning), 1) << eng.log_text();
    EXPECT_TRUE(eng.log().contains("\"filler7\"")) << eng.log_text();
    EXPECT_TRUE(eng.log().contains("\"injectionFiller\"")) << eng.log_text();

    EXPECT_TRUE(filler.set_sprite(AssetPath{"sprites/other.json"}, "on"));
    EXPECT_EQ(filler.collection.path, "sprites/other.json");
    // "on" exists only in other.json, so the lookup in kit.json fails. The collection may
    // therefore be replaced only once the name has been found in the new one.
    EXPECT_FALSE(filler.set_sprite(AssetPath{"sprites/kit.json"}, "on"));
    EXPECT_EQ(filler.collection.path, "sprites/other.json") << "a failed switch keeps the collection too";
}

TEST_F(Sprites, an_unknown_name_from_scene_data_is_reported_when_the_sprite_is_created) {
    // No frame is stepped: the report comes from the creation hooks that run when make() ends its
    // batch.
    make("x", "missing_one");
    EXPECT_EQ(eng.log().count("\"missing_one\""), 1) << eng.log_text();
}

TEST_F(Sprites, colour_keeps_the_alpha_as_set_and_the_drawn_colour_clamps_it) {
    Sprite& b = make("b", "b");
    b.color = Color(1, 1, 1, 1);
    EXPECT_EQ(b.final_color(), Color(0.5f, 0.5f, 0.5f, 0.5f)) << "tinted by the definition's colour";
    b.set_alpha(-0.005f);
    EXPECT_FLOAT_EQ(b.color.a, -0.005f);
    // The field keeps the negative value, while the product with the definition's alpha, -0.0025,
    // is raised to 0.
    EXPECT_EQ(b.final_color().a, 0.0f);
    b.color = Color(2, 1, 1, 3);
    // Tinting comes before clamping. Alpha is 3 * 0.5 = 1.5, cut to 1, and red is 2 * 0.5 = 1.
    // Clamping first would have given 0.5 for both.
    EXPECT_EQ(b.final_color(), Color(1, 0.5f, 0.5f, 1));
}

TEST_F(Sprites, the_2d_scale_is_the_local_x_and_y_scale) {
    Sprite& a = make("a", "a");
    a.object().set_local_scale({1, 1, 0.25f});
    // The two-part scale leaves the local z scale as it was, here 0.25.
    a.set_scale({0.5f, 2});
    EXPECT_EQ(a.object().local_scale(), Vec3(0.5f, 2, 0.25f));
    EXPECT_EQ(a.scale(), Vec2(0.5f, 2));
}

TEST_F(Sprites, a_bad_collection_is_one_error_naming_the_file_and_place) {
    struct Case {
        const char* file;
        const char* text;
        const char* place;  // expected in the error
    };
    // Each place names the file, then the path to the bad key with indexes from zero, so
    // sprites[1] is the second entry. The first text ends after 43 characters with its brackets
    // still open, so its error lies at column 44, the end of the input. A null text means no file
    // is written.
    const Case cases[] = {
        {"sprites/bad1.json", R"({ "sprites": [ { "name": "x", "size": [1 ] )",
         "sprites/bad1.json: line 1, column 44: malformed JSON"},
        {"sprites/bad2.json",
         R"({ "sprites": [ {"name": "x", "size": [1, 1]}, {"name": "y", "size": [0, 1]} ] })",
         "sprites/bad2.json: sprites[1].size:"},
        {"sprites/bad3.json",
         R"({ "sprites": [ {"name": "x", "size": [1, 1]}, {"name": "x", "size": [1, 1]} ] })",
         "sprites/bad3.json: sprites[1].name: \"x\" is already taken"},
        {"sprites/bad4.json", R"({ "sprites": [ {"name": "x", "size": [1, 1], "colour": [1, 1, 1]} ] })",
         "sprites/bad4.json: sprites[0].colour: unknown key"},
        {"sprites/bad5.json", R"({ "sprites": [ {"size": [1, 1]} ] })",
         "sprites/bad5.json: sprites[0].name: missing"},
        {"sprites/bad6.json", R"({ "sprite": [] })", "sprites/bad6.json: sprite: unknown key"},
        {"sprites/absent.json", nullptr, "sprites/absent.json: no such asset"},
        {"../outside.json", nullptr, "../outside.json: not a path under assets/"},
    };
    for (const Case& c : cases) {
        // Every case expects exactly one warning, so lines from the case before must not be
        // counted.
        eng.log().clear_captured();
        if (c.text) write(c.file, c.text);
        Sprite& first = make("first", "x", c.file);
        Sprite& second = make("second", "x", c.file);
        EXPECT_EQ(first.definition(), nullptr);
        // By now the same bad file has been needed by two creations, a definition() call and a
        // set_sprite() call, yet the count below stays at one: a failed collection is not reported
        // again for each use.
        EXPECT_FALSE(second.set_sprite("x"));
        EXPECT_EQ(lines(LogLevel::Warning), 1) << c.file << "\n" << eng.log_text();
        EXPECT_EQ(lines(LogLevel::Error), 0) << c.file << "\n" << eng.log_text();
        EXPECT_TRUE(eng.log().contains(LogLevel::Warning, c.place)) << c.file << "\n" << eng.log_text();
    }
}

TEST(SpriteAssetsShipped, every_sample_collection_and_library_parses) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(IW_SOURCE_DATA_DIR) / "assets" / "sprites";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        // The two asset kinds share a folder and an extension, so the quoted key "clips" in the
        // text decides which parser gets the file.
        const bool library = text.find("\"clips\"") != std::string::npos;
        const bool ok = library ? parse_sprite_library(text, entry.path().filename(), &error).has_value()
                                : parse_sprite_collection(text, entry.path().filename(), &error).has_value();
        EXPECT_TRUE(ok) << error;
        ++files;
    }
    // Without a minimum, a folder with no JSON files would pass, since the loop would have checked
    // nothing.
    EXPECT_GE(files, 3);
}

TEST(SpriteRegistry, the_toolkit_types_are_known_to_scene_data_by_their_names) {
    Registry registry;
    register_sprite2d(registry);
    const TypeDesc* sprite = registry.find("Sprite");
    // ASSERT ends the test here on null, because the pointer is dereferenced in the loop that
    // follows.
    ASSERT_NE(sprite, nullptr);
    // Scene data refers to fields by these strings, so renaming one in the registration breaks
    // scenes that use the old name.
    for (const char* f : {"collection", "spriteName", "color", "sortOrder", "flipX"})
        EXPECT_NE(sprite->field(f), nullptr) << f;
    const TypeDesc* animator = registry.find("SpriteAnimator");
    ASSERT_NE(animator, nullptr);
    for (const char* f : {"library", "defaultClip", "playOnStart"})
        EXPECT_NE(animator->field(f), nullptr) << f;
    EXPECT_NE(registry.find("UIItem"), nullptr);
}

}  // namespace
