// Toolkit UI items: a press hands the item to its handlers.
#include "sprite2d/ui_item.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "support/test_engine.h"

using namespace engine;

namespace {

// Stands in for a level selection: takes the pressed item.
class Picker : public Component {
public:
    std::vector<std::string> picked;  // the tags of the items handed over
    // Stores the tag, not the item, so the list shows who was pressed and in what order even if
    // the item is destroyed later.
    void Select_Level(Ref<UIItem> item) { picked.push_back(item->object().tag()); }
    // Registers the method under a string. The item finds it through that name, so it must match
    // the text that button() puts in onClick.
    static void describe(Describe<Picker>& d) { d.op("Select_Level", &Picker::Select_Level); }
};

// Uses a default engine with no data folder of its own, since these items load no assets.
class Items : public ::testing::Test {
protected:
    // The tag tells the items apart in Picker's list. A null target is allowed and makes the item
    // send to its own object.
    UIItem& button(const std::string& tag, GameObject* target) {
        GameObject& o = eng->create_object("Level" + tag);
        o.set_tag(tag);
        auto& item = o.add_component<UIItem>();
        item.target = target;
        item.onClick = "Select_Level";
        return item;
    }
    iwtest::TestEngine eng;
};

TEST_F(Items, a_pointer_press_and_release_hands_the_item_to_its_handlers) {
    GameObject& scene = eng->create_object("Level_Selection");
    auto& picker = scene.add_component<Picker>();
    UIItem& item = button("3", &scene);
    int in_code = 0;
    // Compares addresses, so the count rises only if the handler gets this very item and not a
    // copy.
    item.on_pressed = [&](UIItem& pressed) { in_code += &pressed == &item; };
    eng->step_frame();

    Component& hooks = item;  // the picking service calls the hooks through the base
    hooks.on_pointer_down();
    EXPECT_TRUE(item.held());
    EXPECT_TRUE(picker.picked.empty()) << "nothing happens until the release";
    hooks.on_pointer_up();
    EXPECT_EQ(picker.picked, std::vector<std::string>{"3"});
    EXPECT_EQ(in_code, 1);

    hooks.on_pointer_up();  // a release without a press on the item
    // press() acts as a complete press without a pointer. The total of two is the first click plus
    // this call; the lone release added nothing.
    item.press();
    EXPECT_EQ(picker.picked.size(), 2u);
    EXPECT_TRUE(eng.log().captured().empty()) << eng.log_text();
}

TEST_F(Items, without_a_target_the_item_sends_to_its_own_object) {
    UIItem& item = button("4", nullptr);
    // The receiver is added after the item, which works because it is looked up when the press
    // happens.
    auto& own = item.object().add_component<Picker>();
    item.press();
    EXPECT_EQ(own.picked, std::vector<std::string>{"4"});
}

TEST_F(Items, a_target_gone_or_without_a_receiver_is_logged_and_the_press_ends) {
    GameObject& scene = eng->create_object("Level_Selection");
    UIItem& orphan = button("5", &scene);
    // This target is alive but has no Picker, so the failure lies in finding the operation, not
    // the object.
    UIItem& unheard = button("6", &eng->create_object("nobody"));
    bool reached = false;
    orphan.on_pressed = [&](UIItem&) { reached = true; };
    eng->destroy(scene);
    // The target is gone before the press, so the item logs an error and ends without calling
    // on_pressed. Neither failure throws, and the second item is still pressed.
    orphan.press();
    unheard.press();
    EXPECT_FALSE(reached);
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "\"target\"")) << eng.log_text();
    EXPECT_TRUE(eng.log().contains(LogLevel::Error, "\"Select_Level\" to \"nobody\" has no receiver"))
        << eng.log_text();
}

TEST_F(Items, a_disabled_item_ignores_presses) {
    GameObject& scene = eng->create_object("Level_Selection");
    auto& picker = scene.add_component<Picker>();
    UIItem& item = button("7", &scene);
    // Disabling the component is enough: its object stays active and its target still has a
    // receiver.
    item.set_enabled(false);
    item.press();
    EXPECT_TRUE(picker.picked.empty());
}

TEST_F(Items, the_tag_reads_as_a_number_only_when_it_is_one) {
    struct Case {
        const char* tag;
        std::optional<int> want;
    };
    // The whole tag must be a number. A minus sign is accepted, but a leading space or trailing
    // letter rejects the tag instead of giving the 3 inside it. 99999999999 is all digits but
    // exceeds the largest 32-bit int, 2147483647, so it gives no value instead of a wrapped one.
    const Case cases[] = {{"3", 3},
                          {"10", 10},
                          {"-2", -2},
                          {"", std::nullopt},
                          {"3a", std::nullopt},
                          {" 3", std::nullopt},
                          {"Untagged", std::nullopt},
                          {"99999999999", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(button(c.tag, nullptr).tag_number(), c.want) << '"' << c.tag << '"';
}

}  // namespace
