/*
 * Draws a stored list of canvas calls with plain SDL render calls. The constructor settles which
 * renderer to use and uploads a texture for each picture the calls name, so that Frame only has to
 * look them up. Sliced takes the calls that are drawn in nine parts. A non-null surface_ also
 * marks the renderer as this object's own, which the destructor goes by.
 */
#include "RawSdl.h"

#include "engine/render/PictureLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Clamping comes first because 1.2 would give 306 and wrap to 50 in a byte; 0.5 rounds to 128.
Uint8 Byte(float v) {
    return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

} // namespace

RawSdl::RawSdl(const std::vector<engine::Canvas::Drawn>& calls) : RawSdl(calls, nullptr) {}

RawSdl::RawSdl(const std::vector<engine::Canvas::Drawn>& calls, SDL_Renderer* renderer)
    : calls_(calls), renderer_(renderer) {
    if (!renderer_) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    // Applies to filled rectangles only; textures get their own blend mode in Upload.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const auto& call : calls_) {
        // Frame makes the same "white" substitution, and its at() throws if the two ever differ.
        Upload(call.picture.empty() ? "white" : call.picture);
    }
}

RawSdl::~RawSdl() {
    // Textures go before the renderer, since destroying an SDL renderer frees its textures too;
    // the surface goes last because the software renderer draws into it.
    for (auto& [name, texture] : textures_) {
        SDL_DestroyTexture(texture.texture);
    }
    if (surface_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
}

void RawSdl::Frame() {
    // Set again each frame, as a Fill call leaves its own colour behind.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const auto& call : calls_) {
        const Texture& t = textures_.at(call.picture.empty() ? "white" : call.picture);
        if (!t.texture) {
            continue;
        }
        // The modulation stays on the texture, which several calls may share, so each call sets it
        // anew.
        SDL_SetTextureColorMod(t.texture, Byte(call.tint.r), Byte(call.tint.g), Byte(call.tint.b));
        SDL_SetTextureAlphaMod(t.texture, Byte(call.tint.a));
        const SDL_FRect box{call.left, call.top, call.w, call.h};
        switch (call.kind) {
        case engine::Canvas::Drawn::Picture: {
            // A negative size means mirrored: left 100 with w -40 becomes x 60, width 40 and a
            // horizontal flip.
            const SDL_FRect dst{std::min(call.left, call.left + call.w),
                                std::min(call.top, call.top + call.h), std::fabs(call.w),
                                std::fabs(call.h)};
            const int flip =
                (call.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (call.h < 0 ? SDL_FLIP_VERTICAL : 0);
            // SDL turns clockwise for positive angles, hence the minus; the null centre turns the
            // picture about the middle of dst.
            SDL_RenderCopyExF(renderer_, t.texture, nullptr, &dst, -call.rotation, nullptr,
                              SDL_RendererFlip(flip));
            break;
        }
        case engine::Canvas::Drawn::Sliced:
            Sliced(t, call);
            break;
        case engine::Canvas::Drawn::Filled: {
            // Source and target are cut by the same fraction, so the bar is uncovered rather than
            // squeezed. At least one column is kept: 3 pixels at 0.2 would truncate to 0.
            const SDL_Rect src{0, 0, std::max(1, int(float(t.width) * call.fraction)), t.height};
            const SDL_FRect dst{call.left, call.top, call.w * call.fraction, call.h};
            SDL_RenderCopyF(renderer_, t.texture, &src, &dst);
            break;
        }
        case engine::Canvas::Drawn::Fill:
            SDL_SetRenderDrawColor(renderer_, Byte(call.tint.r), Byte(call.tint.g),
                                   Byte(call.tint.b), Byte(call.tint.a));
            SDL_RenderFillRectF(renderer_, &box);
            break;
        case engine::Canvas::Drawn::Text:
            SDL_RenderCopyF(renderer_, t.texture, nullptr, &box);
            break;
        }
    }
}

void RawSdl::Upload(const std::string& name) {
    if (textures_.count(name)) {
        return;
    }
    // The entry is made before the lookup, so a picture that isn't found keeps a null texture that
    // Frame skips.
    Texture& t = textures_[name];
    const engine::Image* image = engine::PictureLibrary::Builtin().Find(name);
    if (!image || image->Empty()) {
        return;
    }
    t.width = image->width;
    t.height = image->height;
    t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  t.width, t.height);
    SDL_UpdateTexture(t.texture, nullptr, image->rgba.data(), t.width * 4);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
}

void RawSdl::Sliced(const Texture& t, const engine::Canvas::Drawn& call) {
    // Leaves at least one pixel between opposite borders: a 16x10 texture with border 8 gets (10 -
    // 1) / 2 = 4.
    const int b = std::clamp(call.border, 0, (std::min(t.width, t.height) - 1) / 2);
    // Corners shrink when the target is small: border 8 in a box 12 wide and 40 high gives 6, so
    // they meet without overlapping.
    const float d = std::min({float(b), call.w / 2, call.h / 2});
    // Four cut positions an axis bound three cells. A 32 pixel texture with border 8 is cut at 0,
    // 8, 24, 32; drawn 200 wide, its middle 16 pixels stretch to 184 while the corners keep their
    // size.
    const int sx[4] = {0, b, t.width - b, t.width};
    const int sy[4] = {0, b, t.height - b, t.height};
    const float tx[4] = {call.left, call.left + d, call.left + call.w - d, call.left + call.w};
    const float ty[4] = {call.top, call.top + d, call.top + call.h - d, call.top + call.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const SDL_FRect dst{tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]};
            SDL_RenderCopyF(renderer_, t.texture, &src, &dst);
        }
    }
}
