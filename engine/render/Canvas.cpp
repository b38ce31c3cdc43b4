#include "engine/render/Canvas.h"

#include "engine/base/Log.h"
#include "engine/render/Backdrop.h"
#include "engine/render/PictureLibrary.h"
#include "engine/render/PictureTurn.h"
#include "engine/render/PngFile.h"
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

namespace engine {

namespace {

void Tint(SDL_Texture* texture, Color tint) {
    SDL_SetTextureColorMod(texture, Color::ToByte(tint.r), Color::ToByte(tint.g),
                           Color::ToByte(tint.b));
    SDL_SetTextureAlphaMod(texture, Color::ToByte(tint.a));
}

float Clamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
} // NaN gives 0

// The name of the GL rasterizer behind the renderer when it draws on the processor, else "".
// A renderer the user asked for by name is taken as it is.
std::string ProcessorGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || SDL_GetRendererInfo(renderer, &info) != 0 ||
        !info.name || std::string_view(info.name).rfind("opengl", 0) != 0 ||
        !SDL_GL_GetCurrentContext())
        return "";
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    if (!name) return "";
    const std::string rasterizer(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (rasterizer.find(software) != std::string::npos) return rasterizer;
    return "";
}

// Whether the window's X server offers no direct rendering at all: neither DRI3 nor DRI2 (Mesa's
// drivers) nor NVIDIA's own GLX. A GL there can only draw on the processor (Mesa's llvmpipe, as
// under Xvfb or a VNC server), which is known before any GL renderer is made and thrown away.
// A renderer the user asked for by name is taken as it is.
bool NoDirectGl(SDL_Window* window) {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error))
            return false;
    }
    return true;
#else
    (void)window;
    return false;
#endif
}

// SDL's software renderer drawing straight into the window's memory, with no GL behind the
// window's surface either.
SDL_Renderer* SoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

} // namespace

Canvas::Canvas(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer)
    : window_(window), surface_(surface), renderer_(renderer),
      pictures_(&PictureLibrary::Builtin()), text_(std::make_unique<TextCache>(renderer)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // A software frame keeps its backdrop in the pixel layout of the memory it draws into.
    if (SDL_Surface* target = !software_ ? nullptr
                              : surface_ ? surface_
                                         : SDL_GetWindowSurface(window_))
        backdrop_ = std::make_unique<Backdrop>(renderer_, target->format->format);
}

Canvas::~Canvas() {
    // Textures belong to the renderer and go before it; the renderer before its target.
    text_.reset();
    DropTextures();
    backdrop_.reset();
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<Canvas> Canvas::OpenWindow(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("window: no video: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(width, 1),
        std::max(height, 1), SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Error(std::string("window: cannot open: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A GL that draws on the processor (Mesa's llvmpipe on a machine without a graphics driver, a
    // virtual desktop) spends a core or more on every full-screen picture, spread over all its
    // threads; SDL's own software renderer draws the same frame into the window's memory for a
    // fraction of that, and the canvas keeps what it draws alike frame after frame. Where the
    // display shows that before any GL is loaded, none is; otherwise the GL renderer made says
    // what draws it. SDL_RENDER_DRIVER still picks a renderer for those who want one.
    SDL_Renderer* renderer = nullptr;
    if (NoDirectGl(window)) {
        Log::Info("window: the display offers no direct rendering, so its GL would draw on the "
                  "processor; drawing in software");
        renderer = SoftwareRenderer(window);
    } else {
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (const std::string rasterizer = renderer ? ProcessorGl(renderer) : ""; !rasterizer.empty()) {
        Log::Info("window: " + rasterizer + " draws GL on the processor; drawing in software");
        SDL_DestroyRenderer(renderer);
        renderer = SoftwareRenderer(window);
    }
    if (!renderer) {
        Log::Warning(std::string("window: no accelerated renderer (") + SDL_GetError() +
                     "), drawing in software");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        Log::Error(std::string("window: no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<Canvas>(new Canvas(window, nullptr, renderer));
}

std::unique_ptr<Canvas> Canvas::Offscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("offscreen canvas: size must be positive, not " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("offscreen canvas: no surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("offscreen canvas: no renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Canvas>(new Canvas(nullptr, surface, renderer));
}

int Canvas::Width() const {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    if (w <= 0) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    return w;
}

int Canvas::Height() const {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, &h);
    if (h <= 0) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    return h;
}

void Canvas::SetLogicalSize(int width, int height) {
    Settle();
    SDL_RenderSetLogicalSize(renderer_, std::max(width, 0), std::max(height, 0));
}

bool Canvas::IsFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool Canvas::SetFullscreen(bool fullscreen) {
    if (!window_ || fullscreen == IsFullscreen()) {
        return true;
    }
    const std::pair<int, int> before = ShownWindowSize();
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_DisplayMode desktop{};
    if (!fullscreen ||
        SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &desktop) != 0) {
        return true;
    }
    // A window manager takes a moment to resize the window; a bare X server never does.
    const std::pair<int, int> full{desktop.w, desktop.h};
    for (int wait = 0; wait < 100 && ShownWindowSize() != full; ++wait) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    if (ShownWindowSize() == full || before == full) {
        return true;
    }
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, before.first, before.second);
    Log::Warning("window: full screen is not available here (nothing resized the window); it "
                 "stays " +
                 std::to_string(before.first) + "x" + std::to_string(before.second));
    return false;
}

std::pair<int, int> Canvas::ShownWindowSize() const {
    if (!window_) {
        return {0, 0};
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
            return {attributes.width, attributes.height};
        }
    }
#endif
    return WindowSize();
}

std::pair<int, int> Canvas::WindowSize() const {
    int w = 0, h = 0;
    if (window_) {
        SDL_GetWindowSize(window_, &w, &h);
    }
    return {w, h};
}

float Canvas::PixelScale() const {
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
    if (!window_ || logicalW > 0) {
        // With a logical size SDL maps pointer positions itself.
        return 1.0f;
    }
    int points = 0, h = 0;
    SDL_GetWindowSize(window_, &points, &h);
    return points > 0 ? static_cast<float>(Width()) / static_cast<float>(points) : 1.0f;
}

void Canvas::UsePictures(const PictureLibrary& library) {
    Settle();
    DropTextures();
    missing_.clear();
    pictures_ = &library;
}

bool Canvas::HasPicture(const std::string& name) const {
    return pictures_->Find(name) != nullptr;
}

void Canvas::DropTextures() {
    if (backdrop_) backdrop_->Drop();
    for (auto& [name, upload] : textures_)
        if (upload.texture) SDL_DestroyTexture(upload.texture);
    textures_.clear();
    for (auto& [key, texture] : tinted_)
        SDL_DestroyTexture(texture);
    tinted_.clear();
    for (auto& [key, texture] : sized_)
        SDL_DestroyTexture(texture);
    sized_.clear();
    sizedAsked_.clear();
    sizedBytes_ = 0;
    for (auto& [name, kept] : turned_)
        if (kept.texture) SDL_DestroyTexture(kept.texture);
    turned_.clear();
}

namespace {

struct Variant {
    std::string suffix;
    int changes = 0;
};

Variant& TheVariant() {
    static Variant variant;
    return variant;
}

} // namespace

void Canvas::UsePictureVariant(const std::string& suffix) {
    Variant& v = TheVariant();
    if (v.suffix == suffix) return;
    v.suffix = suffix;
    ++v.changes;
}

const std::string& Canvas::PictureVariant() {
    return TheVariant().suffix;
}

const Image* Canvas::Picture(const std::string& name) const {
    const Variant& v = TheVariant();
    if (!v.suffix.empty())
        if (const Image* image = pictures_->Find(name + v.suffix)) return image;
    return pictures_->Find(name);
}

const Canvas::Upload* Canvas::Find(const std::string& name) {
    if (variantSeen_ != TheVariant().changes) {
        DropTextures();
        variantSeen_ = TheVariant().changes;
    }
    if (auto it = textures_.find(name); it != textures_.end()) {
        return it->second.texture ? &it->second : nullptr;
    }
    const Image* image = Picture(name);
    if (!image || image->Empty()) {
        if (const PictureLibrary* remade = PictureLibrary::RemadeFor(*pictures_, name)) {
            UsePictures(*remade);
            return Find(name);
        }
        if (missing_.insert(name).second) Log::Warning("picture not found: " + name);
        return nullptr;
    }
    Upload upload;
    upload.width = image->width;
    upload.height = image->height;
    upload.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image->width, image->height);
    if (upload.texture) {
        SDL_UpdateTexture(upload.texture, nullptr, image->rgba.data(), image->width * 4);
        SDL_SetTextureBlendMode(upload.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(upload.texture, SDL_ScaleModeLinear);
        const uint32_t first = image->rgba.front();
        upload.uniform = std::all_of(image->rgba.begin(), image->rgba.end(),
                                     [first](uint32_t pixel) { return pixel == first; });
        upload.colour = {float(first & 0xff) / 255.0f, float((first >> 8) & 0xff) / 255.0f,
                         float((first >> 16) & 0xff) / 255.0f, float(first >> 24) / 255.0f};
    } else {
        Log::Warning("picture " + name + " cannot be uploaded: " + SDL_GetError());
    }
    // A failed upload is remembered too, so it is not retried and logged every frame.
    auto& stored = textures_[name] = upload;
    return stored.texture ? &stored : nullptr;
}

SDL_Texture* Canvas::Tinted(const std::string& name, const Upload& upload, Color tint) {
    const Uint8 mod[4] = {Color::ToByte(tint.r), Color::ToByte(tint.g), Color::ToByte(tint.b),
                          Color::ToByte(tint.a)};
    const bool plain = mod[0] == 255 && mod[1] == 255 && mod[2] == 255 && mod[3] == 255;
    if (!software_ || plain) {
        SDL_SetTextureColorMod(upload.texture, mod[0], mod[1], mod[2]);
        SDL_SetTextureAlphaMod(upload.texture, mod[3]);
        return upload.texture;
    }
    // Looked up in storage kept from call to call, so a frame's lookups allocate nothing.
    std::string& key = tintedKey_;
    key.assign(name);
    key.append(reinterpret_cast<const char*>(mod), 4);
    if (auto it = tinted_.find(key); it != tinted_.end()) return it->second;
    // Tints that change every frame (a fade, a flashing text) would grow the cache without end.
    constexpr size_t kMostTinted = 512;
    if (tinted_.size() >= kMostTinted) {
        for (auto& [k, texture] : tinted_)
            SDL_DestroyTexture(texture);
        tinted_.clear();
    }
    const Image* image = Picture(name);
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, upload.width, upload.height);
    if (!texture || !image) {
        if (texture) SDL_DestroyTexture(texture);
        SDL_SetTextureColorMod(upload.texture, mod[0], mod[1], mod[2]);
        SDL_SetTextureAlphaMod(upload.texture, mod[3]);
        return upload.texture;
    }
    // The same arithmetic as the renderer's own modulation, channel by channel.
    std::vector<uint32_t> pixels(image->rgba.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t out = 0;
        for (unsigned c = 0; c < 4; ++c)
            out |= (((image->rgba[i] >> (8 * c)) & 0xffu) * mod[c] / 255u) << (8 * c);
        pixels[i] = out;
    }
    SDL_UpdateTexture(texture, nullptr, pixels.data(), upload.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    tinted_[key] = texture;
    return texture;
}

namespace {

// A copy at a size is kept once it is asked for this many times (Sized).
constexpr int kAskedBeforeKept = 3;

// The key of a picture under a tint at a size, written into `key` so that a frame's lookups
// reuse its storage instead of allocating.
void SizedKey(std::string& key, const std::string& name, Color tint, int w, int h, int border) {
    key.assign(name);
    const int parts[] = {Color::ToByte(tint.r),
                         Color::ToByte(tint.g),
                         Color::ToByte(tint.b),
                         Color::ToByte(tint.a),
                         w,
                         h,
                         border};
    char digits[16];
    for (int part : parts) {
        key.push_back('|');
        const int n = std::snprintf(digits, sizeof digits, "%d", part);
        key.append(digits, size_t(n));
    }
}

} // namespace

SDL_Texture* Canvas::Sized(const std::string& name, Color tint, int w, int h, int border,
                           const Paint& paint, uint32_t format) {
    if (!software_ || w <= 0 || h <= 0) return nullptr;
    std::string& key = sizedKey_;
    SizedKey(key, name, tint, w, h, border);
    if (auto it = sized_.find(key); it != sized_.end()) return it->second;
    // Only sizes asked for again are kept: a panel growing in draws each size once.
    constexpr size_t kMostAsked = 4096;
    if (sizedAsked_.size() >= kMostAsked) sizedAsked_.clear();
    if (++sizedAsked_[key] < kAskedBeforeKept) return nullptr;
    // At most about a dozen full screens of them.
    constexpr size_t kMostBytes = size_t(96) << 20;
    const size_t bytes = size_t(w) * size_t(h) * 4;
    if (sizedBytes_ + bytes > kMostBytes) {
        for (auto& [k, texture] : sized_)
            SDL_DestroyTexture(texture);
        sized_.clear();
        sizedBytes_ = 0;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format ? format : uint32_t(SDL_PIXELFORMAT_RGBA32),
                          SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) return nullptr;
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
    SDL_SetRenderTarget(renderer_, texture);
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    paint();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, before);
    if (logicalW > 0 && logicalH > 0) SDL_RenderSetLogicalSize(renderer_, logicalW, logicalH);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    sized_[key] = texture;
    sizedBytes_ += bytes;
    return texture;
}

namespace {

// Copies the whole texture without blending: the target takes its pixels as they are.
void CopyUnblended(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                   const SDL_Rect& dst) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, texture, src, &dst);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

// The colour a uniform picture shows under a tint, or nothing visible at all.
Color Modulated(Color colour, Color tint) {
    return {colour.r * Clamp01(tint.r), colour.g * Clamp01(tint.g), colour.b * Clamp01(tint.b),
            colour.a * Clamp01(tint.a)};
}

bool Invisible(Color tint) {
    return Color::ToByte(tint.a) == 0;
}

// The pixels round a picture kept turned half a circle.
constexpr int kTurnMargin = 4;

} // namespace

void Canvas::Clear(Color color) {
    Settle();
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
    if (backdrop_ && logicalW <= 0 && logicalH <= 0 && !SDL_GetRenderTarget(renderer_)) {
        if (openingState_ == OpeningState::Armed) {
            openingState_ = OpeningState::Taking;
            opening_ = Opening{};
            opening_.clear = color;
        }
        backdrop_->Begin(color);
        return;
    }
    if (openingState_ == OpeningState::Armed) openingState_ = OpeningState::Off;
    ClearNow(color);
}

void Canvas::ClearNow(Color color) {
    SDL_SetRenderDrawColor(renderer_, Color::ToByte(color.r), Color::ToByte(color.g),
                           Color::ToByte(color.b), Color::ToByte(color.a));
    SDL_RenderClear(renderer_);
}

void Canvas::Settle() {
    SettleBackdrop();
    EndOpening();
}

void Canvas::SettleBackdrop() {
    if (!backdrop_ || !backdrop_->Holding()) return;
    backdrop_->Settle([this](Color color) { ClearNow(color); },
                      [this](const Backdrop::Call& c) {
                          DrawPictureNow(c.name, c.cx, c.cy, c.w, c.h, c.rotation, c.tint);
                      },
                      [this](const std::vector<uint8_t>& pixels) { return PutPixels(pixels); });
    // The pictures copied instead of drawn count as asked for, as drawing them would have.
    if (backdrop_->TakeAdopted()) {
        for (const auto& [key, asks] : openingAsks_)
            sizedAsked_[key] += asks;
    }
    openingAsks_.clear();
}

void Canvas::KeepOpening() {
    if (backdrop_) openingState_ = OpeningState::Armed;
}

void Canvas::EndOpening() {
    if (openingState_ != OpeningState::Taking) return;
    openingState_ = OpeningState::Off;
    // Nothing drew before the opening, so every copy asked for is one of its pictures'; one
    // asked for a third time is kept, which copying the pixels would not do.
    if (opening_.calls.empty()) return;
    for (const auto& [key, asks] : sizedAsked_) {
        if (asks >= kAskedBeforeKept) return;
        opening_.asks.emplace_back(key, asks);
    }
    SDL_GetRendererOutputSize(renderer_, &opening_.width, &opening_.height);
    if (opening_.width <= 0 || opening_.height <= 0) return;
    opening_.format = backdrop_->Format();
    opening_.variant = PictureVariant();
    opening_.pixels.resize(size_t(opening_.width) * size_t(opening_.height) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, opening_.format, opening_.pixels.data(),
                             opening_.width * 4) == 0)
        openingState_ = OpeningState::Taken;
}

std::optional<Opening> Canvas::TakeOpening() {
    if (openingState_ != OpeningState::Taken) return std::nullopt;
    openingState_ = OpeningState::Off;
    return std::move(opening_);
}

bool Canvas::UseOpening(Opening opening) {
    if (!backdrop_) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (opening.width != w || opening.height != h || opening.format != backdrop_->Format() ||
        opening.variant != PictureVariant() || opening.pixels.size() != size_t(w) * size_t(h) * 4)
        return false;
    for (const auto& [key, asks] : opening.asks)
        if (asks <= 0 || asks >= kAskedBeforeKept) return false;
    backdrop_->Adopt(opening.calls, opening.clear, std::move(opening.pixels), w, h);
    openingAsks_ = std::move(opening.asks);
    return true;
}

bool Canvas::PutPixels(const std::vector<uint8_t>& pixels) {
    // Straight into the memory the renderer draws into, once what it was asked before is there:
    // the bytes an unblended copy of a texture in the same layout puts there, without the copy.
    SDL_Surface* target = surface_ ? surface_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!target || SDL_GetRenderTarget(renderer_) || target->format->BytesPerPixel != 4 ||
        pixels.size() != size_t(target->w) * size_t(target->h) * 4 ||
        SDL_RenderFlush(renderer_) != 0 || SDL_LockSurface(target) != 0)
        return false;
    const size_t row = size_t(target->w) * 4;
    for (int y = 0; y < target->h; ++y)
        std::memcpy(static_cast<uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch),
                    pixels.data() + size_t(y) * row, row);
    SDL_UnlockSurface(target);
    return true;
}

void Canvas::DrawPicture(const std::string& name, float cx, float cy, float w, float h,
                         float rotationDeg, Color tint) {
    if (record_)
        record_->push_back(
            {Drawn::Picture, name, cx - w / 2, cy - h / 2, w, h, rotationDeg, 1, 0, tint});
    if (openingState_ == OpeningState::Taking) {
        // A picture turned by other than half turns is most likely turning (a planet): the
        // next start would not open with it alike, so the opening ends before it.
        const bool still = std::isfinite(rotationDeg) && std::fmod(rotationDeg, 180.0f) == 0;
        if (still && opening_.calls.size() < Backdrop::kMost) {
            opening_.calls.emplace_back();
            opening_.calls.back().Set(name, cx, cy, w, h, rotationDeg, tint,
                                      HeldRounding(name, w, h, rotationDeg, tint));
        } else {
            EndOpening();
        }
    }
    if (backdrop_ && backdrop_->Holding()) {
        if (backdrop_->Hold(name, cx, cy, w, h, rotationDeg, tint,
                            HeldRounding(name, w, h, rotationDeg, tint)))
            return;
        SettleBackdrop();
    }
    DrawPictureNow(name, cx, cy, w, h, rotationDeg, tint);
}

Backdrop::Rounding Canvas::HeldRounding(const std::string& name, float w, float h,
                                        float rotationDeg, Color tint) {
    // A picture drawn from a copy kept at its size or turned lands on pixels that one rounding
    // of its box decides; drawn any other way, SDL places it from the box as given. With no
    // copy kept at all (a first frame) that is known without uploading the picture.
    if (sized_.empty()) return Backdrop::Rounding::Any;
    const Upload* upload = Find(name);
    if (!upload || upload->uniform || !std::isfinite(rotationDeg)) return Backdrop::Rounding::Any;
    auto kept = [&](int kw, int kh, int border) {
        SizedKey(sizedKey_, name, tint, kw, kh, border);
        return sized_.count(sizedKey_) > 0;
    };
    const float aw = std::fabs(w), ah = std::fabs(h);
    const int whole[2] = {int(std::lround(aw)), int(std::lround(ah))};
    const bool scaled = whole[0] != upload->width || whole[1] != upload->height;
    if (scaled && w > 0 && h > 0 && rotationDeg == 0 && kept(whole[0], whole[1], -1))
        return Backdrop::Rounding::Nearest;
    const double angle = -double(rotationDeg);
    const int flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
    if (std::fmod(angle, 180.0) == 0 && std::fmod(angle, 360.0) != 0 &&
        kept(int(aw) + 2 * kTurnMargin, int(ah) + 2 * kTurnMargin, -2 - flip))
        return Backdrop::Rounding::Truncated;
    return Backdrop::Rounding::Any;
}

void Canvas::DrawPictureNow(const std::string& name, float cx, float cy, float w, float h,
                            float rotationDeg, Color tint) {
    const Upload* upload = Find(name);
    if (!upload || w == 0 || h == 0 || !std::isfinite(cx + cy + w + h) || Invisible(tint)) return;
    const bool square = !std::isfinite(rotationDeg) || std::fmod(rotationDeg, 90.0f) == 0;
    if (upload->uniform && square) {
        // A plain colour: one fill, turned a quarter when the picture is.
        const bool turned = std::isfinite(rotationDeg) && std::fmod(rotationDeg, 180.0f) != 0;
        const float fw = std::fabs(turned ? h : w), fh = std::fabs(turned ? w : h);
        FillRect(cx - fw / 2, cy - fh / 2, fw, fh, Modulated(upload->colour, tint));
        return;
    }
    int flip = SDL_FLIP_NONE;
    if (w < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (h < 0) flip |= SDL_FLIP_VERTICAL;
    w = std::fabs(w);
    h = std::fabs(h);
    SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    SDL_Texture* texture = Tinted(name, *upload, tint);
    const int whole[2] = {int(std::lround(w)), int(std::lround(h))};
    const bool scaled = whole[0] != upload->width || whole[1] != upload->height;
    if (scaled && flip == SDL_FLIP_NONE && std::isfinite(rotationDeg) && rotationDeg == 0) {
        SDL_Texture* sized = Sized(name, tint, whole[0], whole[1], -1, [&] {
            CopyUnblended(renderer_, texture, nullptr, {0, 0, whole[0], whole[1]});
        });
        if (sized) {
            const SDL_Rect at{int(std::lround(dst.x)), int(std::lround(dst.y)), whole[0], whole[1]};
            SDL_RenderCopy(renderer_, sized, nullptr, &at);
            return;
        }
    }
    // SDL turns clockwise on screen.
    double angle = std::isfinite(rotationDeg) ? -double(rotationDeg) : 0.0;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    const bool halfTurn = std::fmod(angle, 180.0) == 0 && std::fmod(angle, 360.0) != 0;
    if (halfTurn && scaleX == 1 && scaleY == 1 && viewport.x == 0 && viewport.y == 0) {
        // Half a turn (a far star field, say) is kept turned once: SDL's software renderer makes
        // a turned copy of the whole picture for every draw otherwise. SDL places and sizes the
        // turned picture in whole pixels cut from the float box, so a copy turned in a margin
        // lands on the same pixels; it keeps the layout SDL turns a scaled picture in, so it
        // blends onto the screen exactly as before.
        constexpr int kMargin = kTurnMargin;
        const int cutW = int(w), cutH = int(h);
        const bool rescaled = cutW != upload->width || cutH != upload->height;
        SDL_Texture* turned = Sized(
            name, tint, cutW + 2 * kMargin, cutH + 2 * kMargin, -2 - flip,
            [&] {
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
                const SDL_FRect at{kMargin, kMargin, w, h};
                SDL_RenderCopyExF(renderer_, texture, nullptr, &at, angle, nullptr,
                                  static_cast<SDL_RendererFlip>(flip));
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            },
            rescaled ? uint32_t(SDL_PIXELFORMAT_ARGB8888) : uint32_t(SDL_PIXELFORMAT_RGBA32));
        if (turned) {
            const SDL_Rect at{int(dst.x) - kMargin, int(dst.y) - kMargin, cutW + 2 * kMargin,
                              cutH + 2 * kMargin};
            SDL_RenderCopy(renderer_, turned, nullptr, &at);
            return;
        }
    }
    if (!halfTurn && std::fmod(angle, 360.0) != 0 && scaleX == 1 && scaleY == 1 &&
        viewport.x == 0 && viewport.y == 0 && DrawTurned(name, cx, cy, w, h, angle, flip, tint))
        return;
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

bool Canvas::DrawTurned(const std::string& name, float cx, float cy, float w, float h, double angle,
                        int flip, Color tint) {
    const Image* image = software_ ? Picture(name) : nullptr;
    if (!image || image->Empty()) return false;
    const auto [boxW, boxH] = PictureTurn::Box(w, h, angle);
    auto it = turned_.find(name);
    if (it == turned_.end()) it = turned_.emplace(name, Turned{}).first;
    Turned& kept = it->second;
    if (!kept.texture || kept.width < boxW || kept.height < boxH) {
        if (kept.texture) SDL_DestroyTexture(kept.texture);
        kept.width = std::max(kept.width, boxW);
        kept.height = std::max(kept.height, boxH);
        kept.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STREAMING, kept.width, kept.height);
        if (!kept.texture) {
            kept = Turned{};
            return false;
        }
        SDL_SetTextureBlendMode(kept.texture, SDL_BLENDMODE_BLEND);
    }
    const SDL_Rect area{0, 0, boxW, boxH};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(kept.texture, &area, &pixels, &pitch) != 0) return false;
    // The box in whole pixels; the picture's centre keeps its place within a pixel.
    const int left = int(std::floor(cx - float(boxW) / 2)),
              top = int(std::floor(cy - float(boxH) / 2));
    const uint8_t mod[4] = {Color::ToByte(tint.r), Color::ToByte(tint.g), Color::ToByte(tint.b),
                            Color::ToByte(tint.a)};
    PictureTurn::Draw(*image, w, h, angle, flip & SDL_FLIP_HORIZONTAL, flip & SDL_FLIP_VERTICAL,
                      mod, cx - float(left), cy - float(top), pixels, pitch, boxW, boxH);
    SDL_UnlockTexture(kept.texture);
    const SDL_Rect at{left, top, boxW, boxH};
    SDL_RenderCopy(renderer_, kept.texture, &area, &at);
    return true;
}

void Canvas::DrawPictureFilled(const std::string& name, float left, float top, float w, float h,
                               float fraction, Color tint) {
    Settle();
    if (record_) record_->push_back({Drawn::Filled, name, left, top, w, h, 0, fraction, 0, tint});
    const Upload* upload = Find(name);
    fraction = Clamp01(fraction);
    if (!upload || fraction <= 0 || w <= 0 || h <= 0 || Invisible(tint)) return;
    if (upload->uniform) {
        FillRect(left, top, w * fraction, h, Modulated(upload->colour, tint));
        return;
    }
    const int pw = upload->width, ph = upload->height;
    int srcWidth = std::clamp(int(std::lround(float(pw) * fraction)), 1, pw);
    SDL_Rect src{0, 0, srcWidth, ph};
    SDL_FRect dst{left, top, w * fraction, h};
    SDL_RenderCopyF(renderer_, Tinted(name, *upload, tint), &src, &dst);
}

void Canvas::DrawPictureSliced(const std::string& name, float left, float top, float w, float h,
                               int border, Color tint) {
    Settle();
    if (record_) record_->push_back({Drawn::Sliced, name, left, top, w, h, 0, 1, border, tint});
    const Upload* upload = Find(name);
    if (!upload || w <= 0 || h <= 0 || Invisible(tint)) return;
    if (upload->uniform) {
        // A plain colour stretches to a plain box: one fill (a full-screen dimming, say).
        FillRect(std::round(left), std::round(top), std::round(left + w) - std::round(left),
                 std::round(top + h) - std::round(top), Modulated(upload->colour, tint));
        return;
    }
    const int pw = upload->width, ph = upload->height;
    int bx = std::clamp(border, 0, (pw - 1) / 2), by = std::clamp(border, 0, (ph - 1) / 2);
    float dx = std::min(float(bx), w / 2), dy = std::min(float(by), h / 2);
    const int sx[4] = {0, bx, pw - bx, pw};
    const int sy[4] = {0, by, ph - by, ph};
    // Whole pixels, so the nine pieces meet without a seam at any scale.
    const float tx[4] = {std::round(left), std::round(left + dx), std::round(left + w - dx),
                         std::round(left + w)};
    const float ty[4] = {std::round(top), std::round(top + dy), std::round(top + h - dy),
                         std::round(top + h)};
    SDL_Texture* texture = Tinted(name, *upload, tint);
    const int boxW = int(tx[3] - tx[0]), boxH = int(ty[3] - ty[0]);
    SDL_Texture* sized = Sized(name, tint, boxW, boxH, border, [&] {
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
                const SDL_Rect dst{int(tx[col] - tx[0]), int(ty[row] - ty[0]),
                                   int(tx[col + 1] - tx[col]), int(ty[row + 1] - ty[row])};
                if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0)
                    CopyUnblended(renderer_, texture, &src, dst);
            }
        }
    });
    if (sized) {
        const SDL_Rect at{int(tx[0]), int(ty[0]), boxW, boxH};
        SDL_RenderCopy(renderer_, sized, nullptr, &at);
        return;
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            SDL_FRect dst{tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]};
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
        }
    }
}

void Canvas::FillRect(float left, float top, float w, float h, Color color) {
    Settle();
    if (w <= 0 || h <= 0) return;
    if (record_) record_->push_back({Drawn::Fill, {}, left, top, w, h, 0, 1, 0, color});
    SDL_SetRenderDrawColor(renderer_, Color::ToByte(color.r), Color::ToByte(color.g),
                           Color::ToByte(color.b), Color::ToByte(color.a));
    SDL_FRect rect{left, top, w, h};
    // An opaque colour takes the place of what is beneath whether or not it is blended, and a
    // software renderer fills without blending for a tenth of the cost (a full-screen backdrop).
    const bool opaque = Color::ToByte(color.a) == 255;
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer_, &rect);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

namespace {

int PixelSize(float sizePx) {
    if (!(sizePx >= 1.0f)) return 1;
    if (sizePx > 1000.0f) return 1000;
    return int(std::lround(sizePx));
}

} // namespace

std::pair<int, int> Canvas::DrawText(const std::string& utf8, float left, float top, float boxW,
                                     float boxH, float sizePx, Color color, TextAlign align,
                                     bool bold) {
    Settle();
    const TextCache::Entry& entry = text_->Get(utf8, PixelSize(sizePx), bold, align);
    if (!entry.texture) return {entry.width, entry.height};
    float x = left;
    if (align == TextAlign::Center) x = left + (boxW - float(entry.width)) / 2;
    if (align == TextAlign::Right) x = left + boxW - float(entry.width);
    float y = top + (boxH - float(entry.height)) / 2;
    // Whole pixels keep the glyphs crisp.
    SDL_FRect dst{std::round(x), std::round(y), float(entry.width), float(entry.height)};
    if (record_) record_->push_back({Drawn::Text, {}, dst.x, dst.y, dst.w, dst.h, 0, 1, 0, color});
    const uint8_t rgba[4] = {Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b),
                             Color::ToByte(color.a)};
    SDL_Texture* texture = text_->Coloured(entry, rgba);
    if (!texture) {
        texture = entry.texture;
        Tint(texture, color);
    }
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    return {entry.width, entry.height};
}

std::pair<int, int> Canvas::MeasureText(const std::string& utf8, float sizePx, bool bold) {
    const TextCache::Entry& entry = text_->Get(utf8, PixelSize(sizePx), bold, TextAlign::Left);
    return {entry.width, entry.height};
}

TextFit Canvas::FitText(const std::string& utf8, float sizePx, float boxW, float boxH, bool bold,
                        TextFit::Cut cut, float smallest) {
    return TextFit::Of(
        utf8, sizePx, boxW, boxH,
        [&](const std::string& text, int size) { return text_->Measure(text, size, bold); }, cut,
        smallest);
}

float Canvas::FittingTextSize(const std::string& utf8, float sizePx, float width, bool bold) {
    const float wide = static_cast<float>(MeasureText(utf8, sizePx, bold).first);
    if (!(wide > width && width > 0)) return sizePx;
    // Text is set at whole pixel sizes and does not scale exactly: from the proportional guess,
    // step down a pixel at a time until the line fits.
    int size = std::max(1, std::min(PixelSize(sizePx * width / wide), PixelSize(sizePx) - 1));
    while (size > 1 && static_cast<float>(MeasureText(utf8, float(size), bold).first) > width) {
        --size;
    }
    return float(size);
}

void Canvas::Present() {
    Settle();
    if (!window_) return;
    SDL_RenderPresent(renderer_);
    SDL_DisplayMode mode{};
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
                       ? std::clamp(mode.refresh_rate, 24, 1000)
                       : 60;
    // 5 % above the display's rate, so the cap never makes a vsync'd frame miss its blank; a
    // software renderer has no blank to wait for, and shows frames at the display's rate.
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>((software_ ? 1.0 : 0.95) / hz));
    auto now = std::chrono::steady_clock::now();
    if (now < nextFrame_) {
        std::this_thread::sleep_until(nextFrame_);
        now = nextFrame_;
    }
    nextFrame_ = now + period;
}

Image Canvas::Capture() const {
    // What the backdrop holds back goes on the screen first.
    const_cast<Canvas*>(this)->Settle();
    // The whole output in its own pixels; a logical size is set aside while reading, since
    // SDL would read only its viewport, in units that depend on its version.
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
    if (logicalW > 0 && logicalH > 0) {
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
    }
    int outputW = 0, outputH = 0;
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    Image image(outputW, outputH);
    bool read = !image.Empty() && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                       image.rgba.data(), image.width * 4) == 0;
    if (logicalW > 0 && logicalH > 0) {
        SDL_RenderSetLogicalSize(renderer_, logicalW, logicalH);
    }
    if (!read && !image.Empty()) {
        Log::Warning(std::string("canvas: cannot read pixels: ") + SDL_GetError());
        return Image();
    }
    return image;
}

Outcome Canvas::SavePng(const std::filesystem::path& file) const {
    Image image = Capture();
    if (image.Empty()) {
        return Error{"", "", std::string("cannot read the canvas: ") + SDL_GetError()};
    }
    return PngFile::Save(file, image);
}

} // namespace engine
