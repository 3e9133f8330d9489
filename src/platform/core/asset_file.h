// Reading the data files the engine loads by name: scene data, templates and the assets under
// <data>/assets/. Names come from data a user writes, so each one is checked to stay inside its folder
// before anything is opened.
//
//   std::string error;
//   if (auto text = read_asset_text(engine, "sprites/hero.json", error)) parse(*text);
//   else log.error("sprites/hero.json: " + error);
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// True when `path` is a relative path that stays below its folder (no "..", not absolute, no
// backslashes or empty parts), so data cannot point outside the data root.
bool is_contained_path(std::string_view path);

// The whole file, or nothing with `why` set to the system's reason ("No such file or directory").
std::optional<std::string> read_text_file(const std::filesystem::path& file, std::string& why);

// The asset at `relative` under <data>/assets/, or nothing with `error` set to "not a path under
// assets/" or "no such asset" (callers put the path in front).
std::optional<std::string> read_asset_text(const Engine& engine, std::string_view relative,
                                           std::string& error);

// "FILE: line L, column C: malformed JSON (reason)" for a parser's fault in `text`: `what` is the
// parser's own message (its reason is what follows "column N: "), `byte` the 1-based offset it stopped at.
std::string json_error_message(std::string_view file, std::string_view text, std::string_view what,
                               size_t byte);

// Every asset loader parses its JSON through this, so a malformed file reads the same everywhere
// ("FILE: line L, column C: malformed JSON (reason)"). `Json` is the JSON library's document type
// (nlohmann::json), named by the caller so that core itself does not include the library.
template <class Json>
std::optional<Json> parse_asset_json(std::string_view file, std::string_view text, std::string& error) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const typename Json::parse_error& e) {
        error = json_error_message(file, text, e.what(), e.byte);
        return std::nullopt;
    } catch (const typename Json::exception& e) {
        // Faults found after the syntax, such as a number too large for any type ("1e999").
        std::string_view what = e.what();
        if (size_t end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
        error = std::string(file) + ": malformed JSON (" + std::string(what) + ")";
        return std::nullopt;
    }
}

}  // namespace engine
