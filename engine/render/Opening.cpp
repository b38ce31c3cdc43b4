/*
 * Saves a window's first frame as one binary file and loads it back: a magic line, one line of
 * JSON, then the raw pixels to the end of the file. Write fills the JSON from the object's fields
 * and adds Key's text; Read takes the parts in the same order, computes the key again and gives up
 * at the first thing that does not fit. Whole and Real check the header's numbers before they are
 * narrowed and throw OutOfRange, which Read turns into an Error just as it does the JSON library's
 * exceptions. A field added to Write needs its counterpart in Read.
 */
#include "engine/render/Opening.h"

#include "engine/base/Files.h"

#include <SDL.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// The array's size counts the closing zero, so Read compares sizeof kMagic - 1 bytes.
constexpr char kMagic[] = "chroma-opening 1\n";
// A 16384 by 16384 screen at the most, and its header.
constexpr uint64_t kMostBytes = (uint64_t(16384) * 16384 + 1) * 4;

// The order red, green, blue, alpha matters: JsonColour reads the four back by index.
nlohmann::json ColourJson(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// The build with the SDL that draws for it, whose blits make the pixels, and the program file
// itself: a developer's rebuild after a change to the drawing keeps its configured build id,
// but not its program's size and time.
std::string Key(const std::string& build) {
    SDL_version sdl;
    // This asks the SDL library loaded at run time, not the headers compiled against, so replacing
    // a shared SDL changes the key too.
    SDL_GetVersion(&sdl);
    std::string key = build + " SDL " + std::to_string(sdl.major) + "." +
                      std::to_string(sdl.minor) + "." + std::to_string(sdl.patch);
    struct stat program {};
    // If stat fails, the key simply goes without the program part.
    if (::stat("/proc/self/exe", &program) == 0) {
        key += " program " + std::to_string(program.st_size) + " " +
               std::to_string(program.st_mtim.tv_sec) + "." +
               std::to_string(program.st_mtim.tv_nsec);
    }
    return key;
}

// A header value that is a number of the wrong kind or beyond its range, which converting it
// would not survive (a float far past an int's range has no int).
struct OutOfRange {
    std::string what;
};

// Unsigned values are compared as uint64_t first, since one above int64_t's maximum has no int64_t
// of its own. `high` must not be negative, because it is cast to unsigned for that. A float is
// refused even when whole, such as 3.0.
int64_t Whole(const nlohmann::json& j, const char* what, int64_t low, int64_t high) {
    const bool fits =
        j.is_number_unsigned()
            ? j.get<uint64_t>() <= uint64_t(high) && int64_t(j.get<uint64_t>()) >= low
            : j.is_number_integer() && j.get<int64_t>() >= low && j.get<int64_t>() <= high;
    if (!fits) throw OutOfRange{std::string(what) + " is not a whole number in its range"};
    return j.get<int64_t>();
}

// A coordinate, size, turn or colour component: a finite number no picture's box goes beyond.
float Real(const nlohmann::json& j, const char* what) {
    constexpr double kMost = 1e7;
    // The comparison is negated so that a NaN, which compares false with everything, is refused as
    // well.
    if (!j.is_number() || !(std::fabs(j.get<double>()) <= kMost))
        throw OutOfRange{std::string(what) + " is not a number in its range"};
    return float(j.get<double>());
}

// at() throws when j is no array or is too short, and Read catches that as a damaged header.
Color JsonColour(const nlohmann::json& j) {
    return {Real(j.at(0), "a colour"), Real(j.at(1), "a colour"), Real(j.at(2), "a colour"),
            Real(j.at(3), "a colour")};
}

} // namespace

std::filesystem::path Opening::DefaultPath() {
    return Files::CacheDirectory() / "opening.bin";
}

// For Read to accept the file, width and height must lie in 1 to 16384, `pixels` must hold exactly
// width * height * 4 bytes, and there must be at least one call and no more than Backdrop::kMost.
Outcome Opening::Write(const std::filesystem::path& file, const std::string& build) const {
    nlohmann::json header = {{"key", Key(build)},  {"width", width},
                             {"height", height},   {"format", format},
                             {"variant", variant}, {"clear", ColourJson(clear)}};
    nlohmann::json& drawn = header["calls"] = nlohmann::json::array();
    for (const Backdrop::Call& call : calls) {
        drawn.push_back({{"name", call.name},
                         {"box", {call.cx, call.cy, call.w, call.h}},
                         {"rotation", call.rotation},
                         {"tint", ColourJson(call.tint)},
                         {"rounding", int(call.rounding)}});
    }
    header["asks"] = asks;
    // dump() without an indent gives a single line and escapes line breaks inside strings, so the
    // first newline after the magic is the header's end.
    std::string bytes = kMagic + header.dump() + "\n";
    bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return Files::WriteAtomically(file, bytes);
}

// Everything is read into a local Opening that is returned only once all checks have passed, so a
// caller gets a whole one or an error.
Result<Opening> Opening::Read(const std::filesystem::path& file, const std::string& build) {
    auto bytes = Files::Read(file, kMostBytes);
    if (!bytes) return bytes.error();
    const auto damaged = [&](const std::string& why) { return Error{file.string(), "", why}; };
    const size_t magic = sizeof kMagic - 1;
    if (bytes->size() < magic || std::memcmp(bytes->data(), kMagic, magic) != 0)
        return damaged("not a kept opening");
    const auto* start = bytes->data() + magic;
    const auto* end = static_cast<const uint8_t*>(std::memchr(start, '\n', bytes->size() - magic));
    if (!end) return damaged("no header");
    // With exceptions turned off, bad JSON gives a discarded value; the first at() below then
    // throws on it and the file counts as damaged.
    const auto header = nlohmann::json::parse(start, end, nullptr, false);
    Opening opening;
    try {
        // The key comes first, so a file from another build is turned down before its other fields
        // are interpreted.
        if (header.at("key").get<std::string>() != Key(build))
            return damaged("kept by another build or SDL");
        opening.width = int(Whole(header.at("width"), "the width", 1, 16384));
        opening.height = int(Whole(header.at("height"), "the height", 1, 16384));
        opening.format = uint32_t(Whole(header.at("format"), "the pixel format", 0,
                                        std::numeric_limits<uint32_t>::max()));
        opening.variant = header.at("variant").get<std::string>();
        opening.clear = JsonColour(header.at("clear"));
        for (const auto& drawn : header.at("calls")) {
            const auto& box = drawn.at("box");
            const auto rounding = Backdrop::Rounding(
                Whole(drawn.at("rounding"), "a rounding", 0, int(Backdrop::Rounding::Any)));
            // Tested before the picture is added, so an overlong list stops here instead of being
            // read to its end.
            if (opening.calls.size() == Backdrop::kMost)
                throw OutOfRange{"more pictures than a backdrop holds"};
            Backdrop::Call call;
            call.Set(drawn.at("name").get<std::string>(), Real(box.at(0), "a box"),
                     Real(box.at(1), "a box"), Real(box.at(2), "a box"), Real(box.at(3), "a box"),
                     Real(drawn.at("rotation"), "a turn"), JsonColour(drawn.at("tint")), rounding);
            opening.calls.push_back(std::move(call));
        }
        for (const auto& asked : header.at("asks")) {
            if (!asked.is_array() || asked.size() != 2) throw OutOfRange{"an ask is not a pair"};
            opening.asks.emplace_back(
                asked.at(0).get<std::string>(),
                int(Whole(asked.at(1), "an ask's count", std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max())));
        }
    } catch (const nlohmann::json::exception& e) {
        return damaged(std::string("a damaged header: ") + e.what());
    } catch (const OutOfRange& e) {
        return damaged("a damaged header: " + e.what);
    }
    // The length of all that precedes the pixels, the header's newline included. What remains must
    // match the screen exactly: 1920 by 1080 needs 8294400 bytes.
    const uint64_t size = uint64_t(end + 1 - bytes->data());
    if (opening.calls.empty() || opening.calls.size() > Backdrop::kMost ||
        bytes->size() - size != uint64_t(opening.width) * uint64_t(opening.height) * 4)
        return damaged("a screen that does not match its pixels");
    opening.pixels.assign(bytes->begin() + std::ptrdiff_t(size), bytes->end());
    return opening;
}

} // namespace engine
