// Advert events. The networks report loads, openings and closings to plain callbacks, delivered on the
// main thread at the start of a frame. A callback belongs to a component: it runs only while that
// component exists, and runs guarded by it, so a missing reference inside is one log line naming it.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"

namespace engine {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    // `name` is what the log calls the handler when it fails ("HandleAdLoaded").
    void subscribe(Component& owner, std::string name, Handler handler) {
        subscribers_.push_back({Ref<Component>(owner), true, std::move(name), std::move(handler)});
    }
    // A handler that belongs to no component (tools, tests).
    void subscribe(std::string name, Handler handler) {
        subscribers_.push_back({nullptr, false, std::move(name), std::move(handler)});
    }
    size_t subscriber_count() const { return subscribers_.size(); }

    void raise(Engine& engine, const Args&... args) const {
        // Careful: a handler may replace or destroy the advert that owns this event, so walk a copy.
        auto subscribers = subscribers_;
        for (const Subscriber& s : subscribers) {
            if (s.owned && !s.owner) continue;  // its component is gone with its scene
            engine.guard(s.owner.get(), s.name.c_str(), [&] { s.handler(args...); });
        }
    }

private:
    struct Subscriber {
        Ref<Component> owner;
        bool owned = false;
        std::string name;
        Handler handler;
    };
    std::vector<Subscriber> subscribers_;
};

// The five events of a banner and of an interstitial.
struct AdEvents {
    AdEvent<> loaded;
    AdEvent<std::string> failed_to_load;  // with the network's message ("No fill")
    AdEvent<> opening;
    AdEvent<> closed;
    AdEvent<> left_application;
};

}  // namespace engine
