#pragma once
// A replay: everything one run of a scene needs to be played again exactly, and the checks that
// tell whether a later playing matched. The run starts from the stored state it names (the
// process-wide fields and the settings that change play, the random seed, the screen size) and
// goes on frame by frame: each frame's real time and what reached the game before it (the
// input after key mapping, UI presses, the app going to the background, and what the advertising
// and games services answered and when). A hash of the simulation every second, and the final
// score and hash, say where a later playing first went its own way.
//
// On disk (little-endian): "CSRP", a 16-bit format version, a 32-bit byte count and CRC-32 of
// the body, a 32-bit count of the compressed bytes, then the body compressed with zlib. The body
// holds the header fields and the frames in a compact form (LEB128 numbers, length-prefixed
// texts); the README gives the layout. Reading checks everything: the size cap, the magic, the
// version, the checksum, every count against what is left, and every input against its range,
// so a damaged, cut or foreign file is an error naming what is wrong, never a crash.

#include "engine/base/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

enum class ReplayEventType : uint8_t {
    MouseButton = 1, // down (index), x, y
    MouseMove,       // x, y
    TouchDown,       // finger (id), x, y
    TouchMove,
    TouchUp,
    TouchCancel, // finger (id)
    CancelAllTouches,
    Key,       // key (id), down (index)
    PadButton, // button (id), down (index)
    PadAxis,   // axis (id), value (x)
    PadReset,
    Focus, // on (index)
    Shown, // on (index)
    Quit,
    ScreenSize,   // width (id), height (index)
    Press,        // a UI button clicked from outside the game: its entity name (text)
    AppPause,     // the application-pause hook delivered from outside the game
    SetField,     // a process-wide field (text) set to a JSON value (value)
    ServiceHolds, // whether a service (a full-screen advert) holds this frame (index)
    OverlayInput, // whether a service's screen took this frame's input (index)
    Answer,       // a service query: kind (id), call number (index), key (text), answer (x)
    AdResult,     // an advert's result: handler number (id), result (index)
    GamesSuccess, // a games-service outcome: handler number (id), success (index)
    GamesScores,  // a page of scores: handler number (id), the page as JSON (value)
    Dump,         // a state line was printed here (a script's dump line)
    AfterFrame,   // the last frame only: the events after it came after the frame had run
    AdsOnScreen,  // what the advertising service showed after this frame, as JSON (value)
    ControlKey,   // a control held or let go by the keyboard: control (id), held (index)
    ControlPad,   // ... by the pad
    Last = ControlPad,
};

// The synchronous questions a service answers; their answers are kept when they change.
enum class ReplayQuestion : uint8_t {
    AdsInitialized,
    AdsReady,
    AdsContent, // 0 none, 1 a showable advert, 2 content that is not
    GamesSignedIn,
    Count,
};

struct ReplayEvent {
    ReplayEventType type = ReplayEventType::Quit;
    int64_t id = 0;
    int64_t index = 0;
    float x = 0;
    float y = 0;
    std::string text;
    std::string value;
    bool operator==(const ReplayEvent&) const = default;

    static ReplayEvent Of(ReplayEventType type, int64_t id = 0, int64_t index = 0, float x = 0,
                          float y = 0, std::string text = {}, std::string value = {}) {
        return {type, id, index, x, y, std::move(text), std::move(value)};
    }
};

struct ReplayFrame {
    double dt = 0; // the frame's real (unclamped) time in seconds
    std::vector<ReplayEvent> events;
    bool operator==(const ReplayFrame&) const = default;
};

struct ReplayCheckpoint {
    uint32_t frame = 0; // index of the frame after which the hash was taken
    uint64_t hash = 0;
    bool operator==(const ReplayCheckpoint&) const = default;
};

struct Replay {
    // Version 2 added the state lines, what came after the last frame and what the advertising
    // service showed; version 1 files, which hold none of them, are read too.
    static constexpr uint16_t kVersion = 2;
    static constexpr uint16_t kOldestVersion = 1;
    // The largest file read, and the largest body it may unpack to.
    static constexpr size_t kMaxFileBytes = 8u << 20;
    static constexpr size_t kMaxBodyBytes = 64u << 20;

    uint16_t version = kVersion;
    std::string build; // the build's identity, hex
    std::string scene;
    uint64_t seed = 0;
    std::string run; // the games server's run id, or empty
    int32_t width = 1920;
    int32_t height = 1080;
    nlohmann::json start = nlohmann::json::object();    // "Class.field": value
    nlohmann::json settings = nlohmann::json::object(); // the stored settings
    std::vector<ReplayFrame> frames;
    std::vector<ReplayCheckpoint> checkpoints;
    int64_t score = 0;      // at the end
    uint64_t finalHash = 0; // after the last frame

    // Unscaled seconds of play: the frame times added up.
    double Seconds() const;
    bool operator==(const Replay& other) const;

    std::vector<uint8_t> Encode() const;
    // `name` names the source in errors.
    static Result<Replay> Decode(const std::vector<uint8_t>& bytes, const std::string& name);
    static Result<Replay> Read(const std::filesystem::path& path);
    // Atomically.
    Outcome Write(const std::filesystem::path& path) const;

    // The header as `replay show` prints it.
    nlohmann::json HeaderJson() const;
};

// 16 lowercase hex digits.
std::string HashHex(uint64_t hash);

} // namespace engine
