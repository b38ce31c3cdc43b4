#include "engine/base/Log.h"

#include <chrono>
#include <cstdio>
#include <deque>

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

// The warnings and errors echoed lately, newest last, bounded so varied lines do not pile up.
struct Repeat {
    LogLevel level;
    std::string text;
    std::chrono::steady_clock::time_point shown;
    long quiet = 0; // repeats not echoed since `shown`
};
constexpr size_t kMaxRepeats = 64;
std::deque<Repeat>& Repeats() {
    static std::deque<Repeat> repeats;
    return repeats;
}

// Whether to echo the line now, and how many identical ones were held back before it.
bool EchoNow(LogLevel level, std::string_view text, long& heldBack) {
    heldBack = 0;
    if (level == LogLevel::Info) return true;
    const auto now = std::chrono::steady_clock::now();
    const auto quiet = std::chrono::duration<double>(Log::kRepeatQuietSeconds);
    auto& repeats = Repeats();
    for (Repeat& r : repeats) {
        if (r.level != level || r.text != text) continue;
        if (now - r.shown < quiet) {
            ++r.quiet;
            return false;
        }
        heldBack = r.quiet;
        r.quiet = 0;
        r.shown = now;
        return true;
    }
    if (repeats.size() >= kMaxRepeats) repeats.pop_front();
    repeats.push_back({level, std::string(text), now, 0});
    return true;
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

void Log::Write(LogLevel level, std::string_view whole) {
    // A line quotes what it was given (an address, a file's text); a huge quote is cut short,
    // between whole characters, so one bad file cannot make a line of megabytes.
    std::string cut;
    std::string_view text = whole;
    if (whole.size() > kMaxLineBytes) {
        size_t end = kMaxLineBytes;
        while (end > 0 && (static_cast<unsigned char>(whole[end]) & 0xC0) == 0x80)
            --end;
        cut.assign(whole.substr(0, end));
        cut += "... (" + std::to_string(whole.size()) + " bytes in all)";
        text = cut;
    }
    long heldBack = 0;
    if (Echo() && EchoNow(level, text, heldBack)) {
        std::fprintf(stderr, "[%s] %.*s", LevelName(level), int(text.size()), text.data());
        if (heldBack > 0) std::fprintf(stderr, " (%ld more like it held back)", heldBack);
        std::fputc('\n', stderr);
    }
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
