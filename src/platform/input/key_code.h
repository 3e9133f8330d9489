// The keyboard keys the on-screen touch controls emulate. Scene data and input scripts name them by
// these member names ("W", "LeftShift", "Alpha1"); the digits "0" to "9" are accepted for the Alpha
// keys too, because that is how people write them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// clang-format off
#define IW_KEY_CODES(KEY) \
    KEY(None) KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) \
    KEY(M) KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z) \
    KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4) KEY(Alpha5) KEY(Alpha6) KEY(Alpha7) \
    KEY(Alpha8) KEY(Alpha9) KEY(Keypad0) KEY(Keypad1) KEY(Keypad2) KEY(Keypad3) KEY(Keypad4) KEY(Keypad5) \
    KEY(Keypad6) KEY(Keypad7) KEY(Keypad8) KEY(Keypad9) KEY(Escape) KEY(Space) KEY(Return) KEY(Tab) \
    KEY(Backspace) KEY(Delete) KEY(Insert) KEY(Home) KEY(End) KEY(PageUp) KEY(PageDown) KEY(UpArrow) \
    KEY(DownArrow) KEY(LeftArrow) KEY(RightArrow) KEY(LeftShift) KEY(RightShift) KEY(LeftControl) \
    KEY(RightControl) KEY(LeftAlt) KEY(RightAlt) KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) \
    KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12)
// clang-format on

#define IW_KEY_MEMBER(name) name,
enum class KeyCode { IW_KEY_CODES(IW_KEY_MEMBER) Count };
#undef IW_KEY_MEMBER

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// The member name ("LeftShift"); "" for values outside the enumeration.
std::string_view key_name(KeyCode key);
// Case-insensitive; "None" and unknown names give nothing, since neither can be pressed.
std::optional<KeyCode> key_from_name(std::string_view name);
// A short list of examples for error messages about a bad key name.
std::string_view key_name_hint();

// Lets a scene-set field of type KeyCode read its member name ("F", "Delete") from scene data.
const std::vector<std::pair<std::string, int>>& iw_enum_members(KeyCode*);
inline const char* iw_enum_type_name(KeyCode*) {
    return "KeyCode";
}

}  // namespace engine
