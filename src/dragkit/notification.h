// A notification the kit's tools raise for the mini-game's own scene logic:
//
//   int id = swab.ActionUpEvent.add([&] { ++released; });
//   swab.ActionUpEvent.remove(id);
//
// Adding or removing swaps in a new listener list whole, and raising walks the list as it was when
// the raise began, so a listener may add or remove listeners (its own included) safely.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace game {

template <class... Args>
class Notification {
public:
    using Listener = std::function<void(Args...)>;

    int add(Listener listener) {
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->emplace_back(++last_id_, std::move(listener));
        list_ = std::move(next);
        return last_id_;
    }
    void remove(int id) {
        if (!list_) return;
        auto next = std::make_shared<List>();
        for (const auto& entry : *list_)
            if (entry.first != id) next->push_back(entry);
        list_ = next->empty() ? nullptr : std::move(next);
    }
    bool has_listeners() const { return list_ != nullptr; }

    // Does nothing without listeners.
    void raise(const Args&... args) const {
        const std::shared_ptr<const List> current = list_;
        if (!current) return;
        for (const auto& entry : *current) entry.second(args...);
    }

private:
    using List = std::vector<std::pair<int, Listener>>;
    std::shared_ptr<const List> list_;
    int last_id_ = 0;
};

}  // namespace game
