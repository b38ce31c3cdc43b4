/*
 * Turns PNG files into Image and Image into PNG bytes, calling SDL2_image through functions looked
 * up at run time. Load and Encode both start at Png, which finds those functions on its first call
 * and keeps the outcome. Encode has the library write into an SDL_RWops whose callbacks fill a
 * byte vector, so Save has the whole encoding in hand before it touches the target file.
 */
#include "engine/render/PngFile.h"

#include "engine/base/Files.h"
#include "engine/base/SharedLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

namespace {

// SDL2_image is loaded the first time a PNG is read or written (a screenshot, say), not with
// the program: it brings in the readers of every picture format it knows, which a window's
// first frame would otherwise wait for.
struct ImageLibrary {
    decltype(&IMG_Init) Init = nullptr;
    decltype(&IMG_Load) Load = nullptr;
    decltype(&IMG_SavePNG_RW) SavePNG_RW = nullptr;
};

// The library's functions with PNG ready, or nullptr (and SDL's error says why).
const ImageLibrary* Png() {
    // The static runs the lambda once, so a failure is kept too: a library installed later is not
    // noticed until the program restarts.
    static const ImageLibrary* const ready = []() -> const ImageLibrary* {
        void* library = SharedLibrary::LoadFirst({"libSDL2_image-2.0.so.0", "libSDL2_image.so"});
        if (!library) return nullptr;
        static ImageLibrary image;
        if (!SharedLibrary::Find(library, image.Init, "IMG_Init") ||
            !SharedLibrary::Find(library, image.Load, "IMG_Load") ||
            !SharedLibrary::Find(library, image.SavePNG_RW, "IMG_SavePNG_RW")) {
            SDL_SetError("the SDL2_image found lacks functions the game uses");
            return nullptr;
        }
        // IMG_Init returns a mask of the formats that are ready, so only the PNG bit is tested.
        if ((image.Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) return nullptr;
        return &image;
    }();
    if (!ready) SDL_SetError("SDL2_image cannot be loaded for PNG files");
    return ready;
}

// An SDL stream that writes into a growing byte vector.
struct MemoryStream {
    // Borrowed: the vector belongs to Encode and must outlive the stream.
    std::vector<uint8_t>* bytes;
    size_t position = 0;
};

MemoryStream* StreamOf(SDL_RWops* rw) {
    return static_cast<MemoryStream*>(rw->hidden.unknown.data1);
}

Sint64 StreamSize(SDL_RWops* rw) {
    return Sint64(StreamOf(rw)->bytes->size());
}

// Any whence other than SET and CUR counts from the end: offset -4 in 100 bytes gives 96. Going
// past the end is allowed, and the next write fills the gap with zeros through resize.
Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    MemoryStream* s = StreamOf(rw);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? Sint64(s->position)
                                          : Sint64(s->bytes->size());
    Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before the start");
    s->position = size_t(target);
    return target;
}

// The stream is only written to, so a read reports no objects.
size_t StreamRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    MemoryStream* s = StreamOf(rw);
    size_t n = size * count;
    if (n == 0) return 0;
    // Grows only when the write passes the end: 4 bytes at position 8 of 10 make the size 12.
    // After a seek back, bytes are overwritten in place.
    if (s->bytes->size() < s->position + n) s->bytes->resize(s->position + n);
    std::memcpy(s->bytes->data() + s->position, data, n);
    s->position += n;
    return count;
}

// Frees only the SDL_RWops; the bytes stay with Encode, which returns them.
int StreamClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

Result<Image> PngFile::Load(const std::filesystem::path& file) {
    const ImageLibrary* png = Png();
    if (!png) return Error{file.string(), "", std::string("cannot read: ") + SDL_GetError()};
    SDL_Surface* loaded = png->Load(file.c_str());
    if (!loaded) {
        return Error{file.string(), "", std::string("cannot read: ") + IMG_GetError()};
    }
    // Whatever the file's own format (palette, grey, RGB), the conversion gives four bytes a pixel
    // in R, G, B, A order, as Image holds them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return Error{file.string(), "", std::string("cannot convert: ") + SDL_GetError()};
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Row by row, because a surface's pitch may be larger than width * 4. The image is indexed in
    // pixels, the surface in bytes.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[size_t(y) * size_t(image.width)],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(image.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

Result<std::vector<uint8_t>> PngFile::Encode(const Image& image) {
    if (image.Empty()) {
        return Error{"", "", "an empty picture cannot be written as PNG"};
    }
    const ImageLibrary* png = Png();
    if (!png) return Error{"", "", std::string("cannot encode PNG: ") + SDL_GetError()};
    // The surface only borrows the pixels; SDL does not write to them while saving.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return Error{"", "", std::string("cannot wrap the pixels: ") + SDL_GetError()};
    }
    std::vector<uint8_t> bytes;
    MemoryStream stream{&bytes};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        return Error{"", "", std::string("out of memory: ") + SDL_GetError()};
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    rw->hidden.unknown.data1 = &stream;
    // The 1 hands rw over: SDL2_image closes it through StreamClose, so it must not be freed again
    // here.
    int result = png->SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (result != 0 || bytes.empty()) {
        return Error{"", "", std::string("cannot encode PNG: ") + IMG_GetError()};
    }
    return bytes;
}

Outcome PngFile::Save(const std::filesystem::path& file, const Image& image) {
    const auto bytes = Encode(image);
    if (!bytes) return bytes.error();
    return Files::WriteAtomically(file, *bytes);
}

} // namespace engine
