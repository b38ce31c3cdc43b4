/*
 * Turns a Replay into the bytes of a file and back. Encode lays out the body with a Writer,
 * compresses it with zlib and puts a short preamble in front. Decode checks the preamble, unpacks
 * the body, compares its checksum and reads the fields in the order Encode wrote them, so the two
 * must change together. ShapeOf tells both sides which parts an event has. After its first fault a
 * Reader returns zeros and empty values, which lets Decode read on and report once at the end.
 */
#include "engine/replay/ReplayFile.h"

#include "engine/ads/AdScreen.h"
#include "engine/base/Files.h"
#include "engine/core/StateHash.h"
#include "engine/platform/Input.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

constexpr char kMagic[4] = {'C', 'S', 'R', 'P'};
// The magic, the version, the unpacked size, the checksum and the packed size: 18 bytes before the
// packed body.
constexpr size_t kPreambleBytes = 4 + 2 + 4 + 4 + 4;
// Byte limits that the reading side puts on texts. The larger one also covers the starting state
// and the settings.
constexpr size_t kMaxName = 4096;
constexpr size_t kMaxValue = 1 << 20;
constexpr float kMaxCoordinate = 1e6f;
constexpr double kMaxFrameSeconds = 60;
constexpr int32_t kMaxScreen = 16384;

// Frame flags.
constexpr uint8_t kSameTime = 1; // the frame time of the frame before
// With neither this nor kSameTime set, the frame time follows as the eight bytes of a double.
constexpr uint8_t kMicros = 2;   // a whole number of microseconds follows
constexpr uint8_t kHasEvents = 4;

// Builds the bytes by shifting values, not by copying memory, so the layout does not depend on the
// machine's byte order.
class Writer {
public:
    void Byte(uint8_t b) { out_.push_back(b); }
    // Seven bits to a byte, lowest first, with the high bit set while more follow: 300 becomes
    // 0xAC 0x02, and 0 still takes one byte.
    void Number(uint64_t v) {
        while (v >= 0x80) {
            out_.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out_.push_back(static_cast<uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. The shift is done unsigned, so the lowest int64_t works too.
    void Signed(int64_t v) {
        const uint64_t u = static_cast<uint64_t>(v);
        Number((u << 1) ^ (v < 0 ? ~uint64_t{0} : 0));
    }
    // Lowest byte first, and anything above the given width is dropped: 0x0102 in two bytes is 02
    // 01.
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    void Float(float f) { Fixed(std::bit_cast<uint32_t>(f), 4); }
    void Double(double d) { Fixed(std::bit_cast<uint64_t>(d), 8); }
    void Text(const std::string& s) {
        Number(s.size());
        out_.insert(out_.end(), s.begin(), s.end());
    }
    // Not const, so that Encode can move the finished buffer out.
    std::vector<uint8_t>& bytes() { return out_; }

private:
    std::vector<uint8_t> out_;
};

// Reads the body; every read checks what is left, and the first fault is kept with its offset.
class Reader {
public:
    // Keeps a reference, so the bytes must outlive the Reader.
    Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    bool ok() const { return fault_.empty(); }
    const std::string& fault() const { return fault_; }
    size_t faultAt() const { return faultAt_; }
    size_t Left() const { return bytes_.size() - at_; }
    bool AtEnd() const { return at_ == bytes_.size(); }

    // Later faults are mostly results of the first, so they do not replace it or its offset.
    void Fail(const std::string& why) {
        if (ok()) {
            fault_ = why;
            faultAt_ = at_;
        }
    }
    uint8_t Byte() {
        if (!ok() || Left() < 1) {
            Fail("cut short");
            return 0;
        }
        return bytes_[at_++];
    }
    uint64_t Number() {
        uint64_t v = 0;
        // At most ten bytes, with shifts from 0 to 63. If the tenth still says that more follow,
        // the number is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = Byte();
            if (!ok()) {
                return 0;
            }
            v |= uint64_t{b & 0x7fu} << shift;
            if ((b & 0x80) == 0) {
                return v;
            }
        }
        Fail("a number runs on past 64 bits");
        return 0;
    }
    int64_t Signed() {
        const uint64_t u = Number();
        // Undoes Writer::Signed. The right-hand part is 0 for an even u and all ones for an odd
        // one, so 3 gives 1 with its bits flipped, which is -2.
        return static_cast<int64_t>((u >> 1) ^ (~(u & 1) + 1));
    }
    uint64_t Fixed(int bytes) {
        // The whole width is checked before a byte is taken, so the fault's offset is where the
        // value begins.
        if (!ok() || Left() < static_cast<size_t>(bytes)) {
            Fail("cut short");
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            v |= uint64_t{bytes_[at_++]} << (8 * i);
        }
        return v;
    }
    float Float() { return std::bit_cast<float>(static_cast<uint32_t>(Fixed(4))); }
    double Double() { return std::bit_cast<double>(Fixed(8)); }
    std::string Text(size_t cap, const char* what) {
        const uint64_t size = Number();
        if (!ok()) {
            return {};
        }
        // Checked before the string is made, so a false length cannot ask for a huge allocation or
        // read past the end.
        if (size > cap || size > Left()) {
            Fail(std::string(what) + " is longer than " +
                 (size > cap ? "allowed" : "what is left of the file"));
            return {};
        }
        std::string s(bytes_.begin() + static_cast<long>(at_),
                      bytes_.begin() + static_cast<long>(at_ + size));
        at_ += size;
        return s;
    }
    // A count of items each at least `least` bytes long.
    uint64_t Count(size_t least, const char* what) {
        const uint64_t n = Number();
        // Dividing avoids the overflow that n * least could have. With 100 bytes left and items of
        // at least 9, up to 11 are accepted. Decode reserves room by this count, so the bound also
        // limits that memory. The least size must not be 0.
        if (ok() && n > Left() / least) {
            Fail(std::string("the count of ") + what + " is more than the file holds");
            return 0;
        }
        return n;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
    std::string fault_;
    size_t faultAt_ = 0;
};

// Which parts an event carries.
struct EventShape {
    bool id = false;
    bool index = false;
    bool point = false; // x and y
    bool x = false;
    bool text = false;
    bool value = false;
};

// The values are in the order of EventShape's fields, and those left out are false. An Answer, for
// example, carries the question in id, the call number in index, the answer in x and the key in
// text. WriteEvent and ReadEvent both follow this table, so changing a row changes how files
// already written are read.
EventShape ShapeOf(ReplayEventType type) {
    using T = ReplayEventType;
    switch (type) {
    case T::MouseButton:
        return {false, true, true};
    case T::MouseMove:
        return {false, false, true};
    case T::TouchDown:
    case T::TouchMove:
    case T::TouchUp:
        return {true, false, true};
    case T::TouchCancel:
        return {true};
    case T::Key:
    case T::PadButton:
    case T::ControlKey:
    case T::ControlPad:
        return {true, true};
    case T::PadAxis:
        return {true, false, false, true};
    case T::Focus:
    case T::Shown:
    case T::ServiceHolds:
    case T::OverlayInput:
        return {false, true};
    case T::ScreenSize:
    case T::AdResult:
    case T::GamesSuccess:
        return {true, true};
    case T::Press:
        return {false, false, false, false, true};
    case T::SetField:
        return {false, false, false, false, true, true};
    case T::Answer:
        return {true, true, false, true, true};
    case T::GamesScores:
        return {true, false, false, false, false, true};
    case T::AdsOnScreen:
        return {false, false, false, false, false, true};
    case T::CancelAllTouches:
    case T::PadReset:
    case T::Quit:
    case T::AppPause:
    case T::Dump:
    case T::AfterFrame:
        return {};
    }
    return {};
}

bool InRange(int64_t v, int64_t low, int64_t high) {
    return v >= low && v <= high;
}

// Why the event's values are out of their range, or empty when they are not.
std::string RangeFault(const ReplayEvent& e) {
    using T = ReplayEventType;
    const EventShape shape = ShapeOf(e.type);
    // Every kind with a position is checked here, so the switch below need not repeat it. The
    // finite test comes first because the limits alone are meant for real numbers.
    if (shape.point && !(std::isfinite(e.x) && std::isfinite(e.y) &&
                         std::fabs(e.x) <= kMaxCoordinate && std::fabs(e.y) <= kMaxCoordinate)) {
        return "a position off any screen";
    }
    switch (e.type) {
    case T::MouseButton:
    case T::Focus:
    case T::Shown:
    case T::ServiceHolds:
    case T::OverlayInput:
    case T::GamesSuccess:
        if (!InRange(e.index, 0, 1)) return "a flag that is neither 0 nor 1";
        break;
    case T::Key:
        if (!InRange(e.id, 0, static_cast<int64_t>(InputKey::Count) - 1)) return "an unknown key";
        if (!InRange(e.index, 0, 1)) return "a key neither up nor down";
        break;
    case T::PadButton:
        if (!InRange(e.id, 0, static_cast<int64_t>(GamepadButton::Count) - 1)) {
            return "an unknown pad button";
        }
        if (!InRange(e.index, 0, 1)) return "a pad button neither up nor down";
        break;
    case T::ControlKey:
    case T::ControlPad:
        if (!InRange(e.id, 0, static_cast<int64_t>(Control::Count) - 1)) {
            return "an unknown control";
        }
        if (!InRange(e.index, 0, 1)) return "a control neither held nor let go";
        break;
    case T::PadAxis:
        if (!InRange(e.id, 0, 1)) return "an unknown pad axis";
        // The finite test is needed: a NaN compares false with 1 and would pass the second test.
        if (!std::isfinite(e.x) || std::fabs(e.x) > 1) return "a stick beyond its travel";
        break;
    case T::ScreenSize:
        if (!InRange(e.id, 1, kMaxScreen) || !InRange(e.index, 1, kMaxScreen)) {
            return "a screen size out of range";
        }
        break;
    case T::Answer:
        if (!InRange(e.id, 0, static_cast<int64_t>(ReplayQuestion::Count) - 1)) {
            return "an unknown service question";
        }
        if (e.index < 0) return "a negative call number";
        // An exact comparison works on this float because small whole numbers are stored in it
        // without rounding.
        if (!(e.x == 0 || e.x == 1 || e.x == 2)) return "an answer out of range";
        break;
    case T::AdResult:
        if (e.id < 0) return "a negative handler number";
        if (!InRange(e.index, 0, 2)) return "an unknown advert result";
        break;
    case T::GamesScores:
        if (e.id < 0) return "a negative handler number";
        // Scores carry JSON as well, so they go through the same test as a field's value.
        [[fallthrough]];
    case T::SetField:
        if (!nlohmann::json::accept(e.value)) return "a value that is not JSON";
        break;
    case T::AdsOnScreen:
        // Parsing without exceptions gives a discarded value for bad text, which is handed to
        // FromJson like any other. ReplayAdClient::ShowRecorded counts on this check having been
        // made.
        if (!AdScreen::FromJson(nlohmann::json::parse(e.value, nullptr, false))) {
            return "an advert on screen that is none the game shows";
        }
        break;
    default:
        break;
    }
    return {};
}

// The parts go out in the order ReadEvent takes them in. Nothing in the file marks where one part
// ends, so a difference between the two would shift all that follows.
void WriteEvent(Writer& w, const ReplayEvent& e) {
    w.Byte(static_cast<uint8_t>(e.type));
    const EventShape shape = ShapeOf(e.type);
    if (shape.id) w.Signed(e.id);
    if (shape.index) w.Signed(e.index);
    if (shape.point) {
        w.Float(e.x);
        w.Float(e.y);
    }
    if (shape.x) w.Float(e.x);
    if (shape.text) w.Text(e.text);
    if (shape.value) w.Text(e.value);
}

// On a fault the event comes back partly filled, so the caller must ask r.ok() before using it.
ReplayEvent ReadEvent(Reader& r) {
    ReplayEvent e;
    const uint8_t type = r.Byte();
    if (!r.ok()) {
        return e;
    }
    // Checked before the cast, so ShapeOf is given a number within the known kinds. Kind 0 is not
    // used.
    if (type < 1 || type > static_cast<uint8_t>(ReplayEventType::Last)) {
        r.Fail("an unknown kind of event (" + std::to_string(type) + ")");
        return e;
    }
    e.type = static_cast<ReplayEventType>(type);
    const EventShape shape = ShapeOf(e.type);
    if (shape.id) e.id = r.Signed();
    if (shape.index) e.index = r.Signed();
    if (shape.point) {
        e.x = r.Float();
        e.y = r.Float();
    }
    if (shape.x) e.x = r.Float();
    if (shape.text) e.text = r.Text(kMaxName, "a name");
    if (shape.value) e.value = r.Text(kMaxValue, "a value");
    // A short read leaves zeros behind, which might fail the range check too. Skipping it then
    // keeps the message about the real cause.
    if (r.ok()) {
        if (const std::string fault = RangeFault(e); !fault.empty()) {
            r.Fail("an input out of range: " + fault);
        }
    }
    return e;
}

bool WholeMicros(double dt, uint64_t* micros) {
    // Written as a negation so that a NaN is refused too, before the cast to an unsigned number,
    // which has no defined result for it.
    if (!(dt >= 0) || dt > kMaxFrameSeconds) {
        return false;
    }
    const double us = std::round(dt * 1e6);
    // The same division that Decode does, so what passes here is what a reader will get.
    if (static_cast<double>(static_cast<uint64_t>(us)) / 1e6 != dt) {
        return false;
    }
    *micros = static_cast<uint64_t>(us);
    return true;
}

// Taken over the unpacked body, in Encode and Decode alike. The inner call gives zlib's starting
// value.
uint32_t Crc(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

// Hands back an empty object on a fault, so the Replay holds an object in any case. Text that does
// not parse gives a discarded value, which is not an object and so fails the same test as a list
// or a number.
nlohmann::json ObjectFrom(Reader& r, const char* what) {
    const std::string text = r.Text(kMaxValue, what);
    if (!r.ok()) {
        return nlohmann::json::object();
    }
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (!value.is_object()) {
        r.Fail(std::string(what) + " is not a JSON object");
        return nlohmann::json::object();
    }
    return value;
}

} // namespace

std::string HashHex(uint64_t hash) {
    return StateHash::Hex(hash);
}

double Replay::Seconds() const {
    double seconds = 0;
    for (const ReplayFrame& frame : frames) {
        seconds += frame.dt;
    }
    return seconds;
}

// The version counts too, so the same run marked with two format versions compares unequal.
bool Replay::operator==(const Replay& other) const {
    return version == other.version && build == other.build && scene == other.scene &&
           seed == other.seed && run == other.run && width == other.width &&
           height == other.height && start == other.start && settings == other.settings &&
           frames == other.frames && checkpoints == other.checkpoints && score == other.score &&
           finalHash == other.finalHash;
}

std::vector<uint8_t> Replay::Encode() const {
    Writer body;
    body.Text(build);
    body.Text(scene);
    body.Number(seed);
    body.Text(run);
    body.Number(static_cast<uint64_t>(width));
    body.Number(static_cast<uint64_t>(height));
    body.Text(start.dump());
    body.Text(settings.dump());
    body.Number(frames.size());
    // No valid frame time is negative, so the first frame does not get kSameTime, which Decode
    // refuses there.
    double previous = -1;
    for (const ReplayFrame& frame : frames) {
        uint8_t flags = frame.events.empty() ? 0 : kHasEvents;
        uint64_t micros = 0;
        // Compared by bits, so 0.0 and -0.0 count as different times.
        if (std::bit_cast<uint64_t>(frame.dt) == std::bit_cast<uint64_t>(previous)) {
            flags |= kSameTime;
        } else if (WholeMicros(frame.dt, &micros)) {
            flags |= kMicros;
        }
        body.Byte(flags);
        if (flags & kMicros) {
            body.Number(micros);
        } else if (!(flags & kSameTime)) {
            body.Double(frame.dt);
        }
        previous = frame.dt;
        if (flags & kHasEvents) {
            body.Number(frame.events.size());
            for (const ReplayEvent& event : frame.events) {
                WriteEvent(body, event);
            }
        }
    }
    body.Number(checkpoints.size());
    uint32_t lastFrame = 0;
    for (const ReplayCheckpoint& checkpoint : checkpoints) {
        // Stored as the gap from the checkpoint before: frames 600, 1200 and 1800 become 600, 600
        // and 600. The subtraction is unsigned, so the checkpoints must be in rising order.
        body.Number(checkpoint.frame - lastFrame);
        body.Fixed(checkpoint.hash, 8);
        lastFrame = checkpoint.frame;
    }
    body.Signed(score);
    body.Fixed(finalHash, 8);

    const std::vector<uint8_t>& raw = body.bytes();
    // The most room zlib could need. compress2 replaces it with the size it used, and the buffer
    // is then cut to that.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);

    Writer file;
    for (char c : kMagic) {
        file.Byte(static_cast<uint8_t>(c));
    }
    file.Fixed(version, 2);
    // This size and the checksum describe the unpacked body. The packed size after them lets
    // Decode tell a file cut short from one with bytes added.
    file.Fixed(raw.size(), 4);
    file.Fixed(Crc(raw), 4);
    file.Fixed(packed.size(), 4);
    std::vector<uint8_t> out = std::move(file.bytes());
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

Result<Replay> Replay::Decode(const std::vector<uint8_t>& bytes, const std::string& name) {
    auto fail = [&](std::string reason, std::string place = {}) -> Result<Replay> {
        return Error{name, std::move(place), std::move(reason)};
    };
    if (bytes.size() > kMaxFileBytes) {
        return fail("larger than a replay may be (" + std::to_string(kMaxFileBytes >> 20) +
                    " MiB)");
    }
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        return fail("not a replay (it does not start with CSRP)");
    }
    Reader preamble(bytes);
    // Steps over the magic, which was compared above.
    preamble.Fixed(4);
    Replay replay;
    replay.version = static_cast<uint16_t>(preamble.Fixed(2));
    const uint64_t rawSize = preamble.Fixed(4);
    const uint32_t crc = static_cast<uint32_t>(preamble.Fixed(4));
    const uint64_t packedSize = preamble.Fixed(4);
    if (!preamble.ok()) {
        return fail("cut short in its header");
    }
    // Checked before the sizes and the body, so a file from another format version is named as
    // that and not as damaged.
    if (replay.version < kOldestVersion || replay.version > kVersion) {
        return fail("a replay of format version " + std::to_string(replay.version) +
                    "; this game reads versions " + std::to_string(kOldestVersion) + " to " +
                    std::to_string(kVersion));
    }
    // The subtraction cannot wrap, because a preamble read without a fault means there are at
    // least kPreambleBytes bytes.
    if (packedSize != bytes.size() - kPreambleBytes) {
        return fail(packedSize > bytes.size() - kPreambleBytes ? "cut short"
                                                               : "has bytes after its end");
    }
    // Checked before the buffer is made, since this size is just a number from the file and would
    // decide how much memory is taken.
    if (rawSize > kMaxBodyBytes) {
        return fail("unpacks to more than a replay may hold");
    }
    std::vector<uint8_t> raw(rawSize);
    // Goes in as the room available and comes out as the bytes written. A body longer than
    // promised makes uncompress fail, and a shorter one is caught by comparing the two sizes.
    uLongf unpacked = static_cast<uLongf>(rawSize);
    if (uncompress(raw.data(), &unpacked, bytes.data() + kPreambleBytes,
                   static_cast<uLong>(packedSize)) != Z_OK ||
        unpacked != rawSize) {
        return fail("damaged (its packed body does not unpack)");
    }
    if (Crc(raw) != crc) {
        return fail("damaged (its checksum does not match)");
    }

    Reader r(raw);
    replay.build = r.Text(64, "the build id");
    replay.scene = r.Text(256, "the scene name");
    replay.seed = r.Number();
    replay.run = r.Text(256, "the run id");
    const uint64_t width = r.Number();
    const uint64_t height = r.Number();
    // Compared while still 64 bits wide. After the cast below, a huge number could look like a
    // valid size.
    if (r.ok() && (width < 1 || width > kMaxScreen || height < 1 || height > kMaxScreen)) {
        r.Fail("a screen size out of range");
    }
    replay.width = static_cast<int32_t>(width);
    replay.height = static_cast<int32_t>(height);
    replay.start = ObjectFrom(r, "the starting state");
    replay.settings = ObjectFrom(r, "the settings");
    // A frame takes at least its byte of flags, hence 1.
    const uint64_t frameCount = r.Count(1, "frames");
    replay.frames.reserve(frameCount);
    double previous = -1;
    for (uint64_t f = 0; f < frameCount && r.ok(); ++f) {
        ReplayFrame frame;
        const uint8_t flags = r.Byte();
        // Refuses unknown flag bits, two forms of time at once, and a first frame that points back
        // to a time before it.
        if (flags & ~(kSameTime | kMicros | kHasEvents) || (flags & kSameTime && flags & kMicros) ||
            (f == 0 && flags & kSameTime)) {
            r.Fail("a frame of an unknown form");
            break;
        }
        if (flags & kSameTime) {
            frame.dt = previous;
        } else if (flags & kMicros) {
            frame.dt = static_cast<double>(r.Number()) / 1e6;
        } else {
            frame.dt = r.Double();
        }
        // The negated form also refuses a NaN, which a raw double from the file can be.
        if (r.ok() && !(frame.dt >= 0 && frame.dt <= kMaxFrameSeconds)) {
            r.Fail("a frame time out of range");
        }
        previous = frame.dt;
        if (flags & kHasEvents) {
            const uint64_t count = r.Count(1, "events");
            for (uint64_t e = 0; e < count && r.ok(); ++e) {
                frame.events.push_back(ReadEvent(r));
                const ReplayEventType type = frame.events.back().type;
                // Relies on the order of ReplayEventType: kinds after GamesScores came with later
                // format versions. A new kind put before it would pass as version 1 and would also
                // renumber the kinds stored in files.
                if (r.ok() && replay.version < 2 && type > ReplayEventType::GamesScores) {
                    r.Fail("an event that format version 1 does not have");
                }
                // The mark may stand once, and in the last frame alone. The event just read is
                // already in the list, so a count of 1 is this one and more than 1 is a repeat.
                if (r.ok() && type == ReplayEventType::AfterFrame &&
                    (f + 1 != frameCount ||
                     std::count_if(frame.events.begin(), frame.events.end(), [](const auto& x) {
                         return x.type == ReplayEventType::AfterFrame;
                     }) > 1)) {
                    r.Fail("the end of a frame's run marked twice, or before the last frame");
                }
            }
        }
        replay.frames.push_back(std::move(frame));
    }
    // At least one byte for the gap and eight for the hash.
    const uint64_t checkpointCount = r.Count(9, "checkpoints");
    uint64_t lastFrame = 0;
    for (uint64_t c = 0; c < checkpointCount && r.ok(); ++c) {
        ReplayCheckpoint checkpoint;
        lastFrame += r.Number();
        checkpoint.hash = r.Fixed(8);
        // The sum of the gaps must name a frame that was read. A sum still at 0 after the first
        // checkpoint would mean frame 0 twice.
        if (r.ok() && (lastFrame >= replay.frames.size() || (c > 0 && lastFrame == 0))) {
            r.Fail("a checkpoint after the last frame");
        }
        checkpoint.frame = static_cast<uint32_t>(lastFrame);
        replay.checkpoints.push_back(checkpoint);
    }
    replay.score = r.Signed();
    replay.finalHash = r.Fixed(8);
    // A body read to its last field must be used up; bytes left over mean it was not laid out as
    // Encode does it.
    if (r.ok() && !r.AtEnd()) {
        r.Fail("bytes after the end of the run");
    }
    // Faults from any field above end up here. The offset counts in the unpacked body, not in the
    // file.
    if (!r.ok()) {
        return fail("damaged: " + r.fault(), "body byte " + std::to_string(r.faultAt()));
    }
    return replay;
}

Result<Replay> Replay::Read(const std::filesystem::path& path) {
    std::error_code code;
    const auto size = std::filesystem::file_size(path, code);
    // Looks at the size first, so an oversized file is not loaded. If the size cannot be had, the
    // read below goes ahead and its own error is returned.
    if (!code && size > kMaxFileBytes) {
        return Error{path.string(), "",
                     "larger than a replay may be (" + std::to_string(kMaxFileBytes >> 20) +
                         " MiB)"};
    }
    const auto bytes = Files::Read(path);
    if (!bytes) {
        return bytes.error();
    }
    return Decode(*bytes, path.string());
}

Outcome Replay::Write(const std::filesystem::path& path) const {
    // Encode finishes in memory before the call is made, so the file is not touched until the
    // bytes are complete.
    return Files::WriteAtomically(path, Encode());
}

// A summary: frames is their number, not their content, and the settings, screen size and
// checkpoints are left out.
nlohmann::json Replay::HeaderJson() const {
    return {{"version", version},   {"build", build}, {"scene", scene},
            {"seed", seed},         {"run", run},     {"frames", frames.size()},
            {"seconds", Seconds()}, {"score", score}, {"hash", HashHex(finalHash)},
            {"start", start}};
}

} // namespace engine
