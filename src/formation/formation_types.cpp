/*
 * Turns numbers into message text, and floats into ints that are clamped, with NaN giving 0.
 */
#include "formation/formation_types.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace game {

std::string flag_number(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "nan";
    return std::string(buffer, end);
}

std::string flag_number(int value) {
    return std::to_string(value);
}

int truncate_count(float value) {
    if (std::isnan(value)) return 0;
    // As a float this literal is 2147483648, so >= catches the first value too large for the cast.
    if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace game
