// The store pages the menus' rate and developer buttons open when the scene sets no other. Both are
// https links: the application service opens nothing else.
#pragma once

namespace game::store_links {

inline constexpr const char* kRateUs = "https://play.google.com/store/apps/details?id=com.ironwing.robothero";
inline constexpr const char* kDeveloper = "https://play.google.com/store/apps/developer?id=Ironwing+Games";

}  // namespace game::store_links
