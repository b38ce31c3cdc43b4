#pragma once
// The backdrop of a software frame. The pictures a frame draws first after its clear (the menu's
// two star fields, say) make the same pixels frame after frame while they stay where they were,
// so they are kept composed in one texture of the screen's size and put on the screen with one
// unblended copy, instead of the clear and a scaled blend of each over the whole screen.
//
// The canvas holds back the clear and each picture after it that is drawn just as the previous
// frame drew the picture at that place in its order (same picture, tint and turn, in the same
// whole pixels); the first picture that differs, or any other drawing, settles what was held
// back: copied from the kept texture when that holds the same, else composed into it anew
// first. A picture drawn differently from the frame before is never held, so a backdrop that
// moves every frame costs nothing more than drawing it. The kept texture has the screen's pixel
// layout and is drawn into by the same renderer and the same code as the screen, so the copy
// gives the very pixels drawing the pictures would.

#include "engine/render/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Backdrop {
public:
    // How a draw puts a picture's box on whole pixels: to the nearest (a copy kept at its
    // size), cut towards zero (a copy kept turned half a circle), or not known, when every
    // rounding must agree for two draws to land alike.
    enum class Rounding { Nearest, Truncated, Any };
    // One picture as the canvas was asked to draw it.
    struct Call {
        std::string name;
        float cx = 0, cy = 0, w = 0, h = 0, rotation = 0;
        Color tint;
        Rounding rounding = Rounding::Any;
        void Set(const std::string& picture, float x, float y, float width, float height,
                 float turn, Color colour, Rounding rounding);
        // Whether the two land on the same pixels in the same colours.
        bool Same(const Call& other) const;

    private:
        // The box's corner and size by every rounding a draw may use, and the tint's bytes.
        std::array<int, 14> whole_{};
    };
    // At most this many pictures make a backdrop.
    static constexpr size_t kMost = 4;

    // Kept in textures of `format` (the screen's pixel layout) on that renderer.
    Backdrop(SDL_Renderer* renderer, uint32_t format);
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // A frame starts with a clear in that colour, held back.
    void Begin(Color clear);
    bool Holding() const { return holding_; }
    // Whether the picture is held back with the clear; when not, the caller settles what is
    // held and then draws the picture itself.
    bool Hold(const std::string& picture, float cx, float cy, float w, float h, float rotation,
              Color tint, Rounding rounding);
    // Puts what is held back on the screen: `clear` clears the renderer's target in a colour,
    // `draw` draws one picture on it and `put` puts adopted pixels (see Adopt) in its place,
    // false when it cannot.
    void Settle(const std::function<void(Color)>& clear,
                const std::function<void(const Call&)>& draw,
                const std::function<bool(const std::vector<uint8_t>&)>& put);
    // Forgets the kept texture (the pictures changed).
    void Drop();
    // Takes the pixels a frame made with its clear in `clear` and `calls` after it (rows of a
    // w by h screen in the backdrop's pixel layout, as an unblended copy of the kept texture
    // would put them), for the next frame alone: when that frame opens with the very same,
    // Settle puts them on the screen instead of drawing the pictures, and TakeAdopted says so
    // once. Whether it does or not, the frames after it go on as they would have from a frame
    // drawn from nothing.
    void Adopt(const std::vector<Call>& calls, Color clear, std::vector<uint8_t> pixels, int w,
               int h);
    bool TakeAdopted();
    uint32_t Format() const { return format_; }

private:
    SDL_Renderer* renderer_;
    uint32_t format_;
    bool holding_ = false;
    Color clear_;
    std::array<Call, kMost> frame_; // this frame's first pictures, held or not
    size_t frameCount_ = 0;
    size_t held_ = 0;
    std::array<Call, kMost> last_; // the previous frame's
    size_t lastCount_ = 0;
    std::array<Call, kMost> kept_; // what the kept texture holds
    size_t keptCount_ = 0;
    Color keptClear_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool adopted_ = false; // pixels were adopted for the coming frame
    std::vector<uint8_t> adoptedPixels_;
    int adoptedWidth_ = 0, adoptedHeight_ = 0;
    bool tookAdopted_ = false;
};

} // namespace engine
