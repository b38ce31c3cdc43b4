/*
 * Saves redrawing the leading pictures of a frame that are drawn the same way as in the frame
 * before, by keeping them in one texture. Each frame runs Begin, then Hold for each picture in
 * drawing order, then Settle, which puts the held pictures on the screen by copying the texture,
 * after redrawing it if they changed. Adopt can supply ready pixels for the next frame in place of
 * the texture; they serve for one Settle at most.
 */
#include "engine/render/Backdrop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

void Backdrop::Call::Set(const std::string& picture, float x, float y, float width, float height,
                         float turn, Color colour, Rounding rounding) {
    name.assign(picture);
    cx = x, cy = y, w = width, h = height, rotation = turn, tint = colour;
    this->rounding = rounding;
    // The picture is reduced to the whole numbers its rounding can yield, so moves too small to
    // show still compare equal. With Nearest and a width of 4, centres 10.2 and 10.4 both give
    // left 8, while 10.6 gives 9. Numbers that the mode does not use stay 0.
    const float aw = std::fabs(w), ah = std::fabs(h), left = cx - aw / 2, top = cy - ah / 2;
    const bool nearest = rounding != Rounding::Truncated, cut = rounding != Rounding::Nearest,
               any = rounding == Rounding::Any;
    whole_ = {nearest ? int(std::lround(left)) : 0,
              nearest ? int(std::lround(top)) : 0,
              cut ? int(left) : 0,
              cut ? int(top) : 0,
              any ? int(std::floor(left)) : 0,
              any ? int(std::floor(top)) : 0,
              nearest ? int(std::lround(aw)) : 0,
              nearest ? int(std::lround(ah)) : 0,
              cut ? int(aw) : 0,
              cut ? int(ah) : 0,
              Color::ToByte(tint.r) | Color::ToByte(tint.g) << 8 | Color::ToByte(tint.b) << 16,
              Color::ToByte(tint.a) | int(rounding) << 8,
              w < 0,
              h < 0};
}

bool Backdrop::Call::Same(const Call& other) const {
    // A turn that is not a number never matches, so it is never held.
    return rotation == other.rotation && whole_ == other.whole_ && name == other.name;
}

// The renderer is borrowed: it is not destroyed here and must outlive this object.
Backdrop::Backdrop(SDL_Renderer* renderer, uint32_t format)
    : renderer_(renderer), format_(format) {}

Backdrop::~Backdrop() {
    Drop();
}

void Backdrop::Drop() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    keptCount_ = 0;
    // Adopt filled the list of last frame's pictures itself, so that list goes with the adopted
    // pixels. Otherwise it stays, and the next frame can still hold.
    if (adopted_) {
        adopted_ = false;
        lastCount_ = 0;
    }
    adoptedPixels_ = {};
}

void Backdrop::Adopt(const std::vector<Call>& calls, Color clear, std::vector<uint8_t> pixels,
                     int w, int h) {
    Drop();
    // The pixels must be four bytes each without padding, 16 bytes for 2 by 2. Input that does not
    // fit leaves nothing adopted.
    if (calls.empty() || calls.size() > kMost || pixels.size() != size_t(w) * size_t(h) * 4) return;
    for (size_t i = 0; i < calls.size(); ++i)
        last_[i] = kept_[i] = calls[i];
    lastCount_ = keptCount_ = calls.size();
    keptClear_ = clear;
    adoptedPixels_ = std::move(pixels);
    adoptedWidth_ = w, adoptedHeight_ = h;
    adopted_ = true;
}

bool Backdrop::TakeAdopted() {
    const bool took = tookAdopted_;
    tookAdopted_ = false;
    return took;
}

void Backdrop::Begin(Color clear) {
    holding_ = true;
    clear_ = clear;
    frameCount_ = 0;
    held_ = 0;
}

// True leaves the picture to Settle. Settle takes the first held_ entries as the held ones, so a
// caller must stop holding at the first false. That picture is still recorded, so an unchanged
// scene holds one more each frame: none, then A, then A and B.
bool Backdrop::Hold(const std::string& picture, float cx, float cy, float w, float h,
                    float rotation, Color tint, Rounding rounding) {
    if (!holding_ || frameCount_ == kMost) return false;
    Call& call = frame_[frameCount_];
    call.Set(picture, cx, cy, w, h, rotation, tint, rounding);
    const bool stable = frameCount_ < lastCount_ && call.Same(last_[frameCount_]);
    ++frameCount_;
    if (stable) ++held_;
    return stable;
}

void Backdrop::Settle(const std::function<void(Color)>& clear,
                      const std::function<void(const Call&)>& draw,
                      const std::function<bool(const std::vector<uint8_t>&)>& put) {
    if (!holding_) return;
    holding_ = false;
    const bool adopted = adopted_;
    adopted_ = false;
    std::vector<uint8_t> pixels;
    pixels.swap(adoptedPixels_);
    // Read before keptCount_ is cleared below.
    const size_t adoptedCount = adopted ? keptCount_ : 0;
    // The next frame holds what this one drew in the same way (strings keep their storage). A
    // frame drawn from nothing holds none and so has tried only its first picture, and keeps
    // nothing: after an adopted frame the backdrop goes on as from that.
    for (size_t i = 0; i < frameCount_; ++i)
        last_[i] = frame_[i];
    lastCount_ = adopted ? std::min<size_t>(frameCount_, 1) : frameCount_;
    if (adopted) keptCount_ = 0;
    if (held_ == 0) {
        clear(clear_);
        return;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Whether the frame holds just the `count` pictures kept, on a screen of that size.
    const auto holdsKept = [&](size_t count, int width, int height) {
        bool same =
            count == held_ && width == w && height == h && keptClear_.ToPixel() == clear_.ToPixel();
        for (size_t i = 0; same && i < held_; ++i)
            same = kept_[i].Same(frame_[i]);
        return same;
    };
    // `put` comes last because it acts on the screen. If it fails, the pictures are drawn into a
    // texture below.
    if (adopted && holdsKept(adoptedCount, adoptedWidth_, adoptedHeight_) && put(pixels)) {
        tookAdopted_ = true;
        return;
    }
    if (!texture_ || !holdsKept(keptCount_, width_, height_)) {
        if (!texture_ || width_ != w || height_ != h) {
            // adopted_ is already false here, so this leaves the list for the next frame intact.
            Drop();
            texture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, w, h);
            width_ = w, height_ = h;
        }
        // Remembered so that drawing returns to the target that was set before.
        SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
        if (!texture_ || SDL_SetRenderTarget(renderer_, texture_) != 0) {
            // No texture to keep them in: drawn as they come.
            Drop();
            clear(clear_);
            for (size_t i = 0; i < held_; ++i)
                draw(frame_[i]);
            return;
        }
        clear(clear_);
        for (size_t i = 0; i < held_; ++i)
            draw(frame_[i]);
        SDL_SetRenderTarget(renderer_, screen);
        for (size_t i = 0; i < held_; ++i)
            kept_[i] = frame_[i];
        // Kept for the frames after, unless this one followed adopted pixels (see above).
        keptCount_ = adopted ? 0 : held_;
        keptClear_ = clear_;
    }
    // Without blending the copy replaces every pixel, so the screen needs no clearing first.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

} // namespace engine
