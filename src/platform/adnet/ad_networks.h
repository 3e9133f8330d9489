// The two networks' app-wide calls: initialising the banner-and-interstitial network, and the video
// network, whose adverts are asked for by placement ("" is the default placement).
#pragma once
#include <string>
#include <string_view>

#include "adnet/ad_simulator.h"

namespace engine {

class Engine;

class MobileAds {
public:
    static void initialize(Engine& engine, const std::string& app_id);
};

class VideoAds {
public:
    // Starts caching a video. Initialising again keeps a video already cached.
    static void initialize(Engine& engine, const std::string& game_id, bool test_mode);
    static bool is_ready(Engine& engine, std::string_view placement = {});
    // A show when nothing is ready shows nothing; with options, the callback then gets Failed.
    static void show(Engine& engine, std::string_view placement = {});
    static void show(Engine& engine, std::string_view placement, ShowOptions options);
};

}  // namespace engine
