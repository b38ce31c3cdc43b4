// Drawing the busiest screens of the game at 1920x1080 with SDL's software renderer, offscreen:
// the main menu, play at its most crowded, the pause menu with the bullet shop, and the end
// screen, through the engine (with the heap allocations a frame makes) and, for the yardstick, the
// same sprites through SDL2 alone (the table at the end prints engine / raw per screen).

#include "AllocationCount.h"
#include "GameSession.h"

#include "engine/core/SceneRenderer.h"
#include "engine/core/World.h"
#include "engine/render/Canvas.h"
#include "engine/render/PictureLibrary.h"
#include "state/RunFlags.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

enum class Screen { Menu, Play, Pause, End };

// The autopilot's run, stopped on the frame of its first minute with the most entities.
int BusiestFrame() {
    static const int busiest = [] {
        GameSession game("Level01", 7, true);
        size_t most = 0;
        int at = 0;
        for (int frame = 1; frame <= 60 * 60; ++frame) {
            game.Frame();
            if (game.world().LiveCount() > most && !RunFlags::GameIsPaused &&
                !RunFlags::GameEnded) {
                most = game.world().LiveCount();
                at = frame;
            }
        }
        return at;
    }();
    return busiest;
}

std::unique_ptr<GameSession> Prepare(Screen screen) {
    if (screen == Screen::Menu) {
        auto menu = std::make_unique<GameSession>("MainMenu", 1, false);
        menu->Frames(150);
        return menu;
    }
    auto game = std::make_unique<GameSession>("Level01", 7, true);
    switch (screen) {
    case Screen::Menu:
        break;
    case Screen::Play:
        game->Frames(BusiestFrame());
        break;
    case Screen::Pause:
        game->Frames(20 * 60);
        game->autopilotPlays = false;
        if (!game->Press("Pause")) {
            throw std::runtime_error("no pause button");
        }
        game->Frames(60);
        break;
    case Screen::End:
        game->Frames(20 * 60);
        game->autopilotPlays = false;
        RunFlags::GameBeganToEnd = true;
        if (!game->PlayUntilEnd(20 * 60)) {
            throw std::runtime_error("the run did not end");
        }
        game->Frames(120);
        break;
    }
    return game;
}

// With CHROMA_BENCH_SHOTS=DIR each screen is also saved there as NAME.png, to see what is drawn.
void SaveShot(const engine::Canvas& canvas, const std::string& name) {
    if (const char* dir = std::getenv("CHROMA_BENCH_SHOTS")) {
        canvas.SavePng(std::filesystem::path(dir) / (name + ".png"));
    }
}

void EngineDraw(benchmark::State& state, Screen screen, const std::string& name) {
    auto game = Prepare(screen);
    auto canvas = engine::Canvas::Offscreen(kWidth, kHeight);
    // The first frames upload the textures and keep what is drawn alike frame after frame.
    for (int i = 0; i < 4; ++i) {
        engine::SceneRenderer::Draw(game->world(), *canvas);
    }
    SaveShot(*canvas, name);
    const uint64_t before = allocation_count::Made();
    for (auto _ : state) {
        engine::SceneRenderer::Draw(game->world(), *canvas);
    }
    state.counters["allocs"] = benchmark::Counter(double(allocation_count::Made() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// The same sprites through SDL2 alone, as a plain game loop would draw them: one software
// renderer on a 1920x1080 surface, each picture uploaded once, every call a copy with the
// tint set as colour and alpha modulation (a frame in nine copies, a bar in one). Texts are
// drawn as copies of the same size of a plain white texture: the same pixels blended, without
// the font.
class RawSdl {
public:
    explicit RawSdl(const std::vector<engine::Canvas::Drawn>& calls) : calls_(calls) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (const auto& call : calls_) {
            Upload(call.picture.empty() ? "white" : call.picture);
        }
    }
    ~RawSdl() {
        for (auto& [name, texture] : textures_) {
            SDL_DestroyTexture(texture.texture);
        }
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    RawSdl(const RawSdl&) = delete;
    RawSdl& operator=(const RawSdl&) = delete;

    void Frame() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const auto& call : calls_) {
            const Texture& t = textures_.at(call.picture.empty() ? "white" : call.picture);
            if (!t.texture) {
                continue;
            }
            SDL_SetTextureColorMod(t.texture, Byte(call.tint.r), Byte(call.tint.g),
                                   Byte(call.tint.b));
            SDL_SetTextureAlphaMod(t.texture, Byte(call.tint.a));
            const SDL_FRect box{call.left, call.top, call.w, call.h};
            switch (call.kind) {
            case engine::Canvas::Drawn::Picture: {
                const SDL_FRect dst{std::min(call.left, call.left + call.w),
                                    std::min(call.top, call.top + call.h), std::fabs(call.w),
                                    std::fabs(call.h)};
                const int flip =
                    (call.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (call.h < 0 ? SDL_FLIP_VERTICAL : 0);
                SDL_RenderCopyExF(renderer_, t.texture, nullptr, &dst, -call.rotation, nullptr,
                                  SDL_RendererFlip(flip));
                break;
            }
            case engine::Canvas::Drawn::Sliced:
                Sliced(t, call);
                break;
            case engine::Canvas::Drawn::Filled: {
                const SDL_Rect src{0, 0, std::max(1, int(float(t.width) * call.fraction)),
                                   t.height};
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

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    static Uint8 Byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

    void Upload(const std::string& name) {
        if (textures_.count(name)) {
            return;
        }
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

    void Sliced(const Texture& t, const engine::Canvas::Drawn& call) {
        const int b = std::clamp(call.border, 0, (std::min(t.width, t.height) - 1) / 2);
        const float d = std::min({float(b), call.w / 2, call.h / 2});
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

    const std::vector<engine::Canvas::Drawn>& calls_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::string, Texture> textures_;
};

void RawDraw(benchmark::State& state, Screen screen) {
    auto game = Prepare(screen);
    auto canvas = engine::Canvas::Offscreen(kWidth, kHeight);
    std::vector<engine::Canvas::Drawn> calls;
    canvas->Record(&calls);
    engine::SceneRenderer::Draw(game->world(), *canvas);
    canvas->Record(nullptr);
    RawSdl raw(calls);
    raw.Frame();
    for (auto _ : state) {
        raw.Frame();
    }
    state.counters["calls"] = double(calls.size());
}

const bool registered = [] {
    const struct {
        const char* name;
        Screen screen;
    } screens[] = {{"draw-menu", Screen::Menu},
                   {"draw-play", Screen::Play},
                   {"draw-pause", Screen::Pause},
                   {"draw-end", Screen::End}};
    for (const auto& s : screens) {
        benchmark::RegisterBenchmark((std::string(s.name) + "/raw").c_str(), RawDraw, s.screen)
            ->Arg(kHeight)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(s.name) + "/engine").c_str(), EngineDraw,
                                     s.screen, s.name)
            ->Arg(kHeight)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
