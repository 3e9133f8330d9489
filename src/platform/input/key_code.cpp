/*
 * Converts key codes to names and back through one table, where the position of a name is the
 * numeric value of its code. Lookups by name scan that table and ignore case, while single digits
 * take a shortcut.
 */
#include "input/key_code.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

#define IW_KEY_NAME(name) #name,
// Both directions index by code, so the list must keep the order of the enum values.
constexpr std::array<std::string_view, kKeyCount> kNames = {IW_KEY_CODES(IW_KEY_NAME)};
#undef IW_KEY_NAME

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view key_name(KeyCode key) {
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? kNames[i] : std::string_view();
}

std::optional<KeyCode> key_from_name(std::string_view name) {
    // "7" becomes Alpha0 + 7, which needs the ten Alpha codes to be consecutive.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    for (int i = 1; i < kKeyCount; ++i)  // 0 is None
        if (same_name(kNames[i], name)) return static_cast<KeyCode>(i);
    return std::nullopt;
}

std::string_view key_name_hint() {
    return "keys are A to Z, 0 to 9 (or Alpha0 to Alpha9), Keypad0 to Keypad9, F1 to F12, Escape, Space, "
           "Return, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown, UpArrow, DownArrow, "
           "LeftArrow, RightArrow, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt";
}

// The pointer argument is never read; its type alone picks the enum.
const std::vector<std::pair<std::string, int>>& iw_enum_members(KeyCode*) {
    static const auto members = [] {
        std::vector<std::pair<std::string, int>> out;
        for (int i = 0; i < kKeyCount; ++i) out.emplace_back(std::string(kNames[i]), i);
        return out;
    }();
    return members;
}

}  // namespace engine
