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
    LogLine line{frame_ ? frame_() : 0, level, std::string(text)};
    if (sink_) sink_(line);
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
