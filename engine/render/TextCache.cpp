/*
 * Draws text with SDL2_ttf into textures and keeps them in a least recently used cache for one
 * renderer. One background task, shared by the whole process, loads the library and the font
 * bytes; the first call to Font waits for it. Get looks a text up by its key and, on a miss, has
 * Render draw it in white with a font from Font, then evicts from the back of the list. On a
 * software renderer Render also keeps the glyph coverage, from which Coloured builds a copy in a
 * fixed colour.
 */
#include "engine/render/TextCache.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/SharedLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <functional>
#include <future>
#include <type_traits>

namespace engine {

namespace {

// SDL2_ttf is loaded (with FreeType, HarfBuzz and what they bring) and the font files are read
// once, on a thread of their own, when text is first needed or ahead of that (Prepare), not with
// the program: a window's first frame would wait for their loading otherwise. SDL2_ttf is
// started once for the process and left running: fonts of every canvas need it, and closing it
// under a font still open would crash.
struct Ttf {
    decltype(&TTF_WasInit) WasInit = nullptr;
    decltype(&TTF_Init) Init = nullptr;
    decltype(&TTF_OpenFontRW) OpenFontRW = nullptr;
    decltype(&TTF_CloseFont) CloseFont = nullptr;
    decltype(&TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;
    decltype(&TTF_SizeUTF8) SizeUTF8 = nullptr;
    decltype(&TTF_FontHeight) FontHeight = nullptr;
    decltype(&TTF_FontLineSkip) FontLineSkip = nullptr;
};

// A font file held in memory. Open fonts go on reading from these bytes, so they must stay in
// place as long as any font is open.
struct FontData {
    std::string file; // empty when none was found
    std::vector<uint8_t> bytes;
};

struct Text {
    const Ttf* ttf = nullptr; // nullptr when SDL2_ttf cannot be loaded or started
    std::string problem;      // why, said once by the frame's thread
    FontData regular, bold;
};

FontData ReadFont(bool bold) {
    FontData font;
    font.file = TextCache::FontFile(bold);
    if (font.file.empty()) return font;
    if (auto bytes = Files::Read(font.file)) {
        font.bytes = std::move(*bytes);
    } else {
        // An unreadable file counts as not found, so Font can test the name alone.
        font.file.clear();
    }
    return font;
}

// Runs on the loading thread. It logs nothing itself; a failure goes into problem, which Ready
// reports from the thread that asks for text.
Text Load() {
    Text text;
    text.regular = ReadFont(false);
    text.bold = ReadFont(true);
    void* library = SharedLibrary::LoadFirst({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"});
    if (!library) {
        text.problem = std::string("text: SDL2_ttf cannot be loaded: ") + SDL_GetError();
        return text;
    }
    // Static because Text carries a pointer to it and is itself kept for the whole process.
    static Ttf ttf;
    const bool complete =
        SharedLibrary::Find(library, ttf.WasInit, "TTF_WasInit") &&
        SharedLibrary::Find(library, ttf.Init, "TTF_Init") &&
        SharedLibrary::Find(library, ttf.OpenFontRW, "TTF_OpenFontRW") &&
        SharedLibrary::Find(library, ttf.CloseFont, "TTF_CloseFont") &&
        SharedLibrary::Find(library, ttf.SetFontWrappedAlign, "TTF_SetFontWrappedAlign") &&
        SharedLibrary::Find(library, ttf.RenderUTF8_Blended_Wrapped,
                            "TTF_RenderUTF8_Blended_Wrapped") &&
        SharedLibrary::Find(library, ttf.SizeUTF8, "TTF_SizeUTF8") &&
        SharedLibrary::Find(library, ttf.FontHeight, "TTF_FontHeight") &&
        SharedLibrary::Find(library, ttf.FontLineSkip, "TTF_FontLineSkip");
    if (!complete) {
        text.problem = "text: the SDL2_ttf found lacks functions the game uses";
        // text.ttf is still nullptr here, so no function pointer into the unloaded library gets
        // used.
        SDL_UnloadObject(library);
        return text;
    }
    if (!ttf.WasInit() && ttf.Init() != 0) {
        text.problem = std::string("text: SDL2_ttf could not start: ") + SDL_GetError();
        return text;
    }
    // Set last, so a non-null ttf means that each function was found and SDL2_ttf is running.
    text.ttf = &ttf;
    return text;
}

// The first call starts Load on its own thread and later calls get the same future. Prepare
// ignores the result and so does not wait; Ready calls get() and blocks until Load is done.
const std::shared_future<Text>& Loading() {
    static const std::shared_future<Text> loading = std::async(std::launch::async, Load).share();
    return loading;
}

// The text library once loaded, or nullptr (said once).
const Text& Ready() {
    const Text& text = Loading().get();
    // Initialising a static runs the lambda once, which keeps the error from being logged for
    // every text drawn.
    static const bool told = [&] {
        if (!text.ttf) Log::Error(text.problem);
        return true;
    }();
    (void)told;
    return text;
}

const Ttf* ttf = nullptr; // set by the first font opened; every use of a font comes after it

} // namespace

void TextCache::Prepare() {
    Loading();
}

// Folds size, bold and alignment into the text's hash, so the same words in another style usually
// land elsewhere. A collision costs only time, since the map still compares whole keys.
size_t TextCache::KeyHash::operator()(const Key& key) const {
    size_t h = std::hash<std::string>()(std::get<0>(key));
    h ^= size_t(std::get<1>(key)) * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= size_t(std::get<2>(key) ? 1 : 2) + size_t(std::get<3>(key)) * 31 + (h << 6) + (h >> 2);
    return h;
}

// A capacity of at least 1 matters to Get: it returns the front entry after evicting, and with 0
// that entry would be gone.
TextCache::TextCache(SDL_Renderer* renderer, size_t capacity)
    : renderer_(renderer), capacity_(capacity < 1 ? 1 : capacity) {
    SDL_RendererInfo info;
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE);
}

// SDL destroys a renderer's textures along with it, so the cache must be destroyed before its
// renderer. ttf is set whenever fonts_ holds anything.
TextCache::~TextCache() {
    for (auto& slot : entries_)
        Drop(slot.entry);
    for (auto& [key, font] : fonts_)
        ttf->CloseFont(font);
}

std::string TextCache::FontFile(bool bold) {
    static const char* const folders[] = {
        "/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu/",
        "/usr/share/fonts/dejavu-sans-fonts/", "/usr/local/share/fonts/"};
    std::error_code ec;
    // The name is the outer loop, so a bold file in any folder wins over a regular one in an
    // earlier folder.
    for (const char* name : {bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf", "DejaVuSans.ttf"}) {
        for (const char* folder : folders) {
            std::string path = std::string(folder) + name;
            if (std::filesystem::is_regular_file(path, ec)) return path;
        }
    }
    return {};
}

// Returns the open font for that size and weight, opening it on first use. The cache keeps
// ownership, and a later call may close the font, so callers must not hold on to it.
TTF_Font* TextCache::Font(int sizePx, bool bold) {
    auto key = std::make_pair(sizePx, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const Text& text = Ready();
    if (!text.ttf) return nullptr;
    ttf = text.ttf;
    // SDL_RWFromConstMem does not copy, so the font reads straight from this vector, which lives
    // in the static future.
    const FontData& data = bold && !text.bold.file.empty() ? text.bold : text.regular;
    const std::string& file = data.file;
    if (file.empty()) {
        static bool told = false;
        if (!told) Log::Error("text: no DejaVu Sans font found (install fonts-dejavu-core)");
        told = true;
        return nullptr;
    }
    // Bold ends up with the regular file when FontFile fell back to it or the bold file could not
    // be read.
    if (bold && file == text.regular.file) {
        static bool told = false;
        if (!told) Log::Warning("text: DejaVu Sans Bold not found, bold text uses " + file);
        told = true;
    }
    // Many sizes in use at once is rare; past a bound every font is closed and reopened on
    // demand. Rendered textures do not depend on their font staying open.
    if (fonts_.size() >= 48) {
        for (auto& [k, f] : fonts_)
            ttf->CloseFont(f);
        fonts_.clear();
    }
    // Each size opens from the file read once.
    TTF_Font* font =
        ttf->OpenFontRW(SDL_RWFromConstMem(data.bytes.data(), int(data.bytes.size())), 1, sizePx);
    if (!font) {
        Log::Error("text: cannot open " + file + ": " + TTF_GetError());
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

// Gives an entry without a texture for empty text, a missing font or a failed rendering. The
// caller takes over the texture and must release it with Drop.
TextCache::Entry TextCache::Render(const std::string& utf8, int sizePx, bool bold,
                                   TextAlign align) {
    Entry entry;
    if (utf8.empty()) return entry;
    TTF_Font* font = Font(sizePx, bold);
    if (!font) return entry;
    // Alignment is a setting of the font, which texts of different alignment share, so it is set
    // before each rendering.
    ttf->SetFontWrappedAlign(font, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_LEFT);
    // A wrap length of 0 breaks lines at "\n" only.
    SDL_Surface* surface =
        ttf->RenderUTF8_Blended_Wrapped(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) {
        // Text made only of line breaks or zero-width characters has nothing to show.
        int w = 0, h = 0;
        // Warns only when the text has a width, or cannot be measured, and so should have shown
        // something.
        if (ttf->SizeUTF8(font, utf8.c_str(), &w, &h) != 0 || w > 0)
            Log::Warning(std::string("text: cannot render \"") + utf8 + "\": " + TTF_GetError());
        return entry;
    }
    entry.width = surface->w;
    entry.height = surface->h;
    // If the lock fails, coverage stays empty and Coloured returns nullptr, leaving the canvas to
    // tint the texture.
    if (software_ && SDL_LockSurface(surface) == 0) {
        entry.coverage.resize(size_t(surface->w) * size_t(surface->h));
        const int bytes = surface->format->BytesPerPixel;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w; ++x) {
                uint32_t pixel = 0;
                SDL_memcpy(&pixel, row + x * bytes, size_t(bytes));
                Uint8 r, g, b, a;
                SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
                // Only alpha is kept: the text was drawn in white, so alpha alone holds the
                // glyph's shape.
                entry.coverage[size_t(y) * size_t(surface->w) + size_t(x)] = a;
            }
        }
        SDL_UnlockSurface(surface);
    }
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!entry.texture) {
        Log::Warning(std::string("text: cannot make a texture: ") + SDL_GetError());
        return entry;
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    return entry;
}

// Entry has no destructor, so its textures are freed only here. Clearing the pointers makes a
// second call harmless.
void TextCache::Drop(Entry& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    if (entry.coloured) SDL_DestroyTexture(entry.coloured);
    entry.texture = entry.coloured = nullptr;
}

SDL_Texture* TextCache::Coloured(const Entry& entry, const uint8_t rgba[4]) {
    // Packs the bytes with red lowest, so opaque red is 0xff0000ff.
    const uint32_t colour =
        rgba[0] | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
    if (colour == 0xffffffffu || entry.coverage.empty()) return nullptr;
    if (entry.coloured && entry.colour == colour) return entry.coloured;
    constexpr int kAsksBeforeMade = 3;
    if (entry.asked != colour) {
        entry.asked = colour;
        entry.asks = 0;
    }
    // The first and second request for a colour return nullptr and the third builds the copy. A
    // different colour starts the count again, so a fade never builds one.
    if (++entry.asks < kAsksBeforeMade) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, entry.width, entry.height);
    if (!texture) return nullptr;
    // The white text under SDL's own modulation: each channel times the colour's over 255.
    const uint32_t rgb = uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    std::vector<uint32_t> pixels(entry.coverage.size());
    // Coverage scaled by the colour's alpha becomes the pixel's alpha: 200 at alpha 128 gives
    // 25600 / 255 = 100.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = rgb | (uint32_t(entry.coverage[i]) * rgba[3] / 255u) << 24;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), entry.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The old copy goes only once the new texture exists, so a failed creation leaves the entry as
    // it was.
    if (entry.coloured) SDL_DestroyTexture(entry.coloured);
    entry.coloured = texture;
    entry.colour = colour;
    return texture;
}

// Measures line by line because TTF_SizeUTF8 knows nothing of line breaks. A break at the end
// counts as another line: "a\n" has two.
std::pair<int, int> TextCache::Measure(const std::string& utf8, int sizePx, bool bold) {
    if (utf8.empty()) return {0, 0};
    TTF_Font* font = Font(sizePx, bold);
    if (!font) return {0, 0};
    int widest = 0, lines = 0;
    std::string line;
    for (size_t start = 0;;) {
        const size_t end = utf8.find('\n', start);
        line.assign(utf8, start, end == std::string::npos ? std::string::npos : end - start);
        int w = 0, h = 0;
        if (!line.empty() && ttf->SizeUTF8(font, line.c_str(), &w, &h) == 0) {
            widest = std::max(widest, w);
        }
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Several lines use the distance from one line to the next, a single line the font's own
    // height.
    const int height = lines == 1 ? ttf->FontHeight(font) : lines * ttf->FontLineSkip(font);
    return {widest, height};
}

const TextCache::Entry& TextCache::Get(const std::string& utf8, int sizePx, bool bold,
                                       TextAlign align) {
    if (utf8.empty()) return empty_;
    // Alignment only changes text of several lines; one-line texts share one entry.
    int alignKey = utf8.find('\n') == std::string::npos ? 0 : int(align) + 1;
    std::get<0>(lookup_).assign(utf8);
    std::get<1>(lookup_) = sizePx;
    std::get<2>(lookup_) = bold;
    std::get<3>(lookup_) = alignKey;
    if (auto it = index_.find(lookup_); it != index_.end()) {
        // Splicing moves the node without copying it, so the iterators in index_ stay valid.
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->entry;
    }
    const Key key = lookup_;
    // A failed rendering is cached as well, so the same text is not tried again, or warned about,
    // until it is evicted.
    Entry entry = Render(utf8, sizePx, bold, align);
    // Copying the entry copies texture pointers, not textures; from here the slot owns them.
    entries_.push_front(Slot{key, entry});
    index_[key] = entries_.begin();
    while (entries_.size() > capacity_) {
        Slot& last = entries_.back();
        Drop(last.entry);
        // Erased before pop_back, because the key lives in the node about to go.
        index_.erase(last.key);
        entries_.pop_back();
    }
    return entries_.front().entry;
}

} // namespace engine
