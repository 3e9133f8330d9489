/*
 * Checks asset names, reads files whole and words JSON faults. read_asset_text tests the name with
 * is_contained_path before it builds a path and passes that to read_text_file, so a refused name
 * opens nothing. Failures come back as an empty optional plus a message in the caller's string,
 * which success leaves untouched.
 */
#include "core/asset_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/engine.h"

namespace engine {

namespace {

std::string line_and_column(std::string_view text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

// Judges the text alone, one part between slashes per round: "a/../b" fails on its second part and
// "a//b" on the empty one.
bool is_contained_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // For "a/" the rest is now empty, which would end the loop and let the path pass.
        if (slash != std::string_view::npos && path.empty()) return false;  // a trailing slash
    }
    return true;
}

std::optional<std::string> read_text_file(const std::filesystem::path& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    // Only bad() is tested, so an empty file gives an empty string and not an error.
    if (in.bad()) {
        why = "read error";
        return std::nullopt;
    }
    return std::move(s).str();
}

std::optional<std::string> read_asset_text(const Engine& engine, std::string_view relative,
                                           std::string& error) {
    if (!is_contained_path(relative)) {
        error = "not a path under assets/";
        return std::nullopt;
    }
    std::string why;
    auto text = read_text_file(engine.asset_path(relative), why);
    if (!text) error = "no such asset";
    return text;
}

std::string json_error_message(std::string_view file, std::string_view text, std::string_view what,
                               size_t byte) {
    // nlohmann writes "[json.exception...] parse error at line L, column C: reason"; keep the reason.
    auto column = what.find("column ");
    // The search starts at the column and takes the first ": " after it, so later colons stay in
    // the reason: "column 5: syntax error" yields "syntax error". Without a match the whole
    // message is kept.
    auto colon = column == std::string_view::npos ? std::string_view::npos : what.find(": ", column);
    const std::string_view reason = colon == std::string_view::npos ? what : what.substr(colon + 2);
    return std::string(file) + ": " + line_and_column(text, byte) + ": malformed JSON (" +
           std::string(reason) + ")";
}

}  // namespace engine
