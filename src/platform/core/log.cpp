/*
 * Builds log lines and passes each to one replaceable sink, which prints to standard output until
 * another is set. The levelled calls and the repeat handling all end in write(), which stamps the
 * frame number. The search functions see only lines stored by capture().
 */
#include "core/log.h"

#include <cstdio>

namespace engine {

std::string format_log_line(const LogLine& line) {
    std::string out = "[" + std::to_string(line.frame) + "] ";
    if (line.level == LogLevel::Warning) out += "warning: ";
    if (line.level == LogLevel::Error) out += "error: ";
    out += line.text;
    return out;
}

Log::Log() {
    sink_ = [](const LogLine& l) {
        std::string s = format_log_line(l);
        std::fwrite(s.data(), 1, s.size(), stdout);
        std::fputc('\n', stdout);
    };
}

void Log::write(LogLevel level, std::string_view text) {
    // Lines are stamped 0 until a frame source is set.
    LogLine line{frame_ ? frame_() : 0, level, std::string(text)};
    if (sink_) sink_(line);
}

void Log::write_repeating(LogLevel level, std::string_view text) {
    auto it = repeats_.find(text);
    if (it != repeats_.end() && it->second.level == level) {
        // Counts only the held-back lines, since the first was written with count 0: three
        // identical failures give one line now and "(repeated 2 more times)" in the report.
        ++it->second.count;
        return;
    }
    if (it == repeats_.end()) repeats_.emplace(std::string(text), Repeat{level, 0});
    write(level, text);
}

void Log::report_repeats() {
    // Moved out before writing, so a sink that logs a repeat adds to the fresh map, not the one
    // being walked.
    auto repeats = std::move(repeats_);
    repeats_.clear();
    for (const auto& [text, r] : repeats)
        if (r.count > 0)
            write(r.level, text + " (repeated " + std::to_string(r.count) +
                               (r.count == 1 ? " more time)" : " more times)"));
}

bool Log::contains(std::string_view fragment) const {
    for (const auto& l : captured_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool Log::contains(LogLevel level, std::string_view fragment) const {
    for (const auto& l : captured_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int Log::count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : captured_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
