#pragma once
// Rendered text for one renderer. Each text is rendered once in white with SDL2_ttf (DejaVu
// Sans, regular or bold) and kept as a texture that the canvas tints with colour mod; the
// least recently used textures are dropped beyond a bound. Lines break only at "\n". Fonts
// are opened per pixel size on demand. When no font file can be found every text is empty,
// and that is logged once.

#include "engine/render/TextAlign.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr; // nullptr for text that renders to nothing
        int width = 0;
        int height = 0;
        // On a software renderer: how much each pixel is covered by the glyphs, and a copy of
        // the text in the colour it was last drawn in a few frames running (see Coloured).
        std::vector<uint8_t> coverage;
        mutable SDL_Texture* coloured = nullptr;
        mutable uint32_t colour = 0; // RGBA bytes of `coloured`
        mutable uint32_t asked = 0;  // the last other colour asked for...
        mutable int asks = 0;        // ...and how many times running
    };

    explicit TextCache(SDL_Renderer* renderer, size_t capacity = 256);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of that text, rendered now or taken from the cache. Alignment matters only
    // to text of several lines. The entry stays valid until the next call.
    const Entry& Get(const std::string& utf8, int sizePx, bool bold, TextAlign align);
    size_t Size() const { return entries_.size(); }
    // The width and height the text would be drawn at, without drawing it: the widest line,
    // and the lines' height.
    std::pair<int, int> Measure(const std::string& utf8, int sizePx, bool bold);
    // On a software renderer, the entry's text already in that colour (RGBA bytes), made once
    // the colour has been asked for a few times running: SDL blends such a copy for a fraction
    // of what tinting while blending costs. nullptr where the entry's own texture is to be
    // tinted instead: white, a colour that changes frame after frame (a fade), other renderers.
    SDL_Texture* Coloured(const Entry& entry, const uint8_t rgba[4]);

    // Font files: DejaVu Sans in the usual places, bold falling back to regular. Empty when
    // none is found.
    static std::string FontFile(bool bold);
    // Starts loading SDL2_ttf and reading the fonts on a thread of their own, so the first text
    // drawn does not wait for them; text drawn before that waits. Again does nothing.
    static void Prepare();

private:
    using Key = std::tuple<std::string, int, bool, int>;
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Slot {
        Key key;
        Entry entry;
    };

    TTF_Font* Font(int sizePx, bool bold);
    Entry Render(const std::string& utf8, int sizePx, bool bold, TextAlign align);
    static void Drop(Entry& entry);

    SDL_Renderer* renderer_;
    bool software_ = false;
    size_t capacity_;
    std::list<Slot> entries_; // most recently used first
    std::unordered_map<Key, std::list<Slot>::iterator, KeyHash> index_;
    Key lookup_; // the key being looked up, its text's storage kept from call to call
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    Entry empty_;
};

} // namespace engine
