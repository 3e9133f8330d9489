// Notifications: a raise walks the listener list as it was when it began.
#include "dragkit/notification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Notifications, listeners_added_or_removed_during_a_raise_take_effect_from_the_next_one) {
    game::Notification<int> n;
    EXPECT_FALSE(n.has_listeners());
    n.raise(1);  // nothing listens: nothing happens
    std::vector<std::string> got;
    int second = 0;
    const int first = n.add([&](int v) {
        got.push_back("first " + std::to_string(v));
        n.remove(second);
        n.add([&](int w) { got.push_back("late " + std::to_string(w)); });
    });
    second = n.add([&](int v) { got.push_back("second " + std::to_string(v)); });
    n.raise(1);
    EXPECT_EQ(got, (std::vector<std::string>{"first 1", "second 1"}));
    got.clear();
    n.remove(first);
    n.raise(2);
    EXPECT_EQ(got, (std::vector<std::string>{"late 2"}));
}

}  // namespace
