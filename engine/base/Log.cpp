#include "engine/base/Log.h"

#include <cstdio>

namespace engine {

namespace {
// The buffer is bounded so a run that logs every frame without anyone reading does not grow.
constexpr size_t kMaxPending = 4096;
std::vector<LogLine>& Buffer() {
    static std::vector<LogLine> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
} // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (Echo())
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
    auto& lines = Buffer();
    if (lines.size() >= kMaxPending) lines.erase(lines.begin());
    lines.push_back({level, std::string(text)});
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

std::vector<LogLine> Log::Take() {
    std::vector<LogLine> out;
    out.swap(Buffer());
    return out;
}

const std::vector<LogLine>& Log::Pending() {
    return Buffer();
}

bool Log::Contains(std::string_view text) {
    for (const auto& line : Buffer())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

void Log::SetEcho(bool echo) {
    Echo() = echo;
}

} // namespace engine
