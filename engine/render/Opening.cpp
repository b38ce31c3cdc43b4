#include "engine/render/Opening.h"

#include "engine/base/Files.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cstring>

namespace engine {

namespace {

constexpr char kMagic[] = "chroma-opening 1\n";
// A 16384 by 16384 screen at the most, and its header.
constexpr uint64_t kMostBytes = (uint64_t(16384) * 16384 + 1) * 4;

nlohmann::json ColourJson(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// The build with the SDL that draws for it, whose blits make the pixels.
std::string Key(const std::string& build) {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    return build + " SDL " + std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." +
           std::to_string(sdl.patch);
}

Color JsonColour(const nlohmann::json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.at(3).get<float>()};
}

} // namespace

std::filesystem::path Opening::DefaultPath() {
    return Files::CacheDirectory() / "opening.bin";
}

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
    std::string bytes = kMagic + header.dump() + "\n";
    bytes.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    return Files::WriteAtomically(file, bytes);
}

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
    const auto header = nlohmann::json::parse(start, end, nullptr, false);
    Opening opening;
    try {
        if (header.at("key").get<std::string>() != Key(build))
            return damaged("kept by another build or SDL");
        opening.width = header.at("width").get<int>();
        opening.height = header.at("height").get<int>();
        opening.format = header.at("format").get<uint32_t>();
        opening.variant = header.at("variant").get<std::string>();
        opening.clear = JsonColour(header.at("clear"));
        for (const auto& drawn : header.at("calls")) {
            const auto& box = drawn.at("box");
            const int rounding = drawn.at("rounding").get<int>();
            if (rounding < 0 || rounding > int(Backdrop::Rounding::Any))
                return damaged("a picture with no rounding");
            Backdrop::Call call;
            call.Set(drawn.at("name").get<std::string>(), box.at(0).get<float>(),
                     box.at(1).get<float>(), box.at(2).get<float>(), box.at(3).get<float>(),
                     drawn.at("rotation").get<float>(), JsonColour(drawn.at("tint")),
                     Backdrop::Rounding(rounding));
            opening.calls.push_back(std::move(call));
        }
        opening.asks = header.at("asks").get<std::vector<std::pair<std::string, int>>>();
    } catch (const nlohmann::json::exception& e) {
        return damaged(std::string("a damaged header: ") + e.what());
    }
    const uint64_t size = uint64_t(end + 1 - bytes->data());
    if (opening.width <= 0 || opening.height <= 0 || opening.width > 16384 ||
        opening.height > 16384 || opening.calls.empty() || opening.calls.size() > Backdrop::kMost ||
        bytes->size() - size != uint64_t(opening.width) * uint64_t(opening.height) * 4)
        return damaged("a screen that does not match its pixels");
    opening.pixels.assign(bytes->begin() + std::ptrdiff_t(size), bytes->end());
    return opening;
}

} // namespace engine
