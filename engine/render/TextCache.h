#pragma once
// Rendered text for one renderer. Each text is rendered once in white with SDL2_ttf (DejaVu
// Sans, regular or bold) and kept as a texture that the canvas tints with colour mod; the
// least recently used textures are dropped beyond a bound. Lines break only at "\n". Fonts
// are opened per pixel size on demand. When no font file can be found every text is empty,
// and that is logged once.

#include "engine/render/TextAlign.h"

#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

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

    // Font files: DejaVu Sans in the usual places, bold falling back to regular. Empty when
    // none is found.
    static std::string FontFile(bool bold);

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

    SDL_Renderer* renderer_;
    size_t capacity_;
    std::list<Slot> entries_; // most recently used first
    std::unordered_map<Key, std::list<Slot>::iterator, KeyHash> index_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    Entry empty_;
};

} // namespace engine
