/*
 * Turns a picture library into one flat byte buffer and back, and moves that buffer to and from
 * disk. Encode and Decode mirror each other field by field, so a change to one needs the same
 * change in the other. Decode checks the magic and checksum first, then walks the body with a
 * Reader that refuses to run past its end. Read and Write add just the file access around them.
 */
#include "engine/render/PictureCache.h"

#include "engine/base/Files.h"

#include <cstring>

#ifndef CHROMA_PICTURE_CODE_KEY
#define CHROMA_PICTURE_CODE_KEY "unknown"
#endif

namespace engine {

namespace {

constexpr char kMagic[8] = {'C', 'H', 'R', 'O', 'M', 'A', 'P', 'X'};
// Decode accepts this exact number and no other, so a change to the layout needs a new one to keep
// older files from being parsed by the wrong rules.
constexpr uint32_t kVersion = 1;
// Bounds no real picture comes near; a size beyond them means a damaged file.
constexpr uint32_t kMaxSide = 16384;
constexpr uint32_t kMaxName = 256;
constexpr uint32_t kMaxPictures = 100000;

// A word-at-a-time hash: quick enough for tens of megabytes at start-up, and any changed,
// added or lost byte changes it.
uint64_t Checksum(const uint8_t* data, size_t size) {
    // Mixing in the size separates inputs that differ just in length.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        // Copied rather than read through a cast pointer, since the data need not be aligned for a
        // 64-bit load.
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    for (; i < size; ++i)
        h = (h ^ data[i]) * 0x100000001B3ull;
    h ^= h >> 29;
    return h * 0xC4CEB9FE1A85EC53ull;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Lowest byte first on any machine: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Reads from the front of a buffer it does not own, which must outlive it. pos_ never passes
// size_, so size_ - pos_ cannot wrap, and a read that fails leaves the position where it was.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool U32(uint32_t& v) {
        if (size_ - pos_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(data_[pos_ + size_t(i)]) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool Bytes(void* out, size_t n) {
        if (size_ - pos_ < n) return false;
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    size_t Left() const { return size_ - pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace

std::string PictureCache::CodeKey() {
    return std::string(CHROMA_PICTURE_CODE_KEY) + "\n" + PictureLibrary::GroupsKey();
}

std::filesystem::path PictureCache::DefaultPath() {
    return Files::CacheDirectory() / "pictures.bin";
}

std::vector<uint8_t> PictureCache::Encode(const PictureLibrary& library, const std::string& key) {
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    PutU32(out, kVersion);
    PutU32(out, uint32_t(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    const std::vector<std::string> names = library.Names();
    PutU32(out, uint32_t(names.size()));
    for (const std::string& name : names) {
        // Never null here, as the name came from this same library.
        const Image& image = *library.Find(name);
        PutU32(out, uint32_t(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        PutU32(out, uint32_t(image.width));
        PutU32(out, uint32_t(image.height));
        const size_t at = out.size();
        out.resize(at + image.rgba.size() * 4);
        // Words in the machine's order, which is little-endian on every platform the game runs.
        if (!image.rgba.empty())
            std::memcpy(out.data() + at, image.rgba.data(), image.rgba.size() * 4);
    }
    // Taken before the sum itself is appended, so it covers exactly the bytes Decode will hash;
    // the low half goes first.
    const uint64_t sum = Checksum(out.data(), out.size());
    PutU32(out, uint32_t(sum));
    PutU32(out, uint32_t(sum >> 32));
    return out;
}

Result<PictureLibrary> PictureCache::Decode(const std::vector<uint8_t>& bytes,
                                            const std::string& key) {
    auto bad = [](std::string reason) { return Error{"", "", std::move(reason)}; };
    // At least 16 bytes, 8 of magic and 8 of checksum, so the subtractions below cannot wrap.
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return bad("not a picture cache");
    const size_t body = bytes.size() - 8;
    Reader tail(bytes.data() + body, 8);
    uint32_t low = 0, high = 0;
    tail.U32(low);
    tail.U32(high);
    if (Checksum(bytes.data(), body) != (uint64_t(high) << 32 | low))
        return bad("checksum does not match (damaged or cut short)");

    Reader in(bytes.data() + sizeof kMagic, body - sizeof kMagic);
    uint32_t version = 0, keySize = 0, count = 0;
    if (!in.U32(version) || version != kVersion) return bad("another format version");
    // Checked against what is left before the string is allocated, which is also why the result of
    // Bytes can be ignored.
    if (!in.U32(keySize) || keySize > in.Left()) return bad("bad key size");
    std::string stored(keySize, '\0');
    in.Bytes(stored.data(), keySize);
    if (stored != key) return bad("made by other drawing code");
    if (!in.U32(count) || count > kMaxPictures) return bad("bad picture count");
    PictureLibrary library;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameSize = 0, width = 0, height = 0;
        if (!in.U32(nameSize) || nameSize > kMaxName || nameSize > in.Left())
            return bad("bad name size");
        std::string name(nameSize, '\0');
        in.Bytes(name.data(), nameSize);
        if (!in.U32(width) || !in.U32(height) || width > kMaxSide || height > kMaxSide)
            return bad("bad size of picture \"" + name + "\"");
        // With both sides at most 16384 this is at most 2^28 words, or 2^30 bytes, so neither
        // product overflows.
        const size_t words = size_t(width) * size_t(height);
        // Comes before the Image is built, so a wrong size cannot claim more pixel memory than the
        // input holds.
        if (words * 4 > in.Left()) return bad("picture \"" + name + "\" cut short");
        Image image(static_cast<int>(width), static_cast<int>(height));
        if (words) in.Bytes(image.rgba.data(), words * 4);
        library.Add(std::move(name), std::move(image));
    }
    if (in.Left() != 0) return bad("bytes left over");
    return library;
}

Result<PictureLibrary> PictureCache::Read(const std::filesystem::path& path,
                                          const std::string& key) {
    // Refused unread past its largest plausible size: a huge file in its place (a sparse one of
    // 100 GB, say) would otherwise be read whole before its checksum could fail.
    auto bytes = Files::Read(path, kMaxFileBytes);
    if (!bytes) return bytes.error();
    auto library = Decode(*bytes, key);
    // Decode sees bytes alone and leaves the path empty, so it is filled in here.
    if (!library) return Error{path.string(), "", library.error().reason};
    return library;
}

Outcome PictureCache::Write(const std::filesystem::path& path, const PictureLibrary& library,
                            const std::string& key) {
    return Files::WriteAtomically(path, Encode(library, key));
}

} // namespace engine
