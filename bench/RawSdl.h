#pragma once
// The same sprites through SDL2 alone, as a plain game loop would draw them: each picture uploaded
// once, every call a copy with the tint set as colour and alpha modulation (a frame in nine
// copies, a bar in one). Texts are drawn as copies of the same size of a plain white texture: the
// same pixels blended, without the font. The yardstick the engine's drawing is set against.

#include "engine/render/Canvas.h"

#include <map>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

class RawSdl {
public:
    // Draws into a 1920x1080 surface of its own with SDL's software renderer.
    explicit RawSdl(const std::vector<engine::Canvas::Drawn>& calls);
    // Draws with that renderer (a window's, say), which stays the caller's.
    RawSdl(const std::vector<engine::Canvas::Drawn>& calls, SDL_Renderer* renderer);
    ~RawSdl();
    RawSdl(const RawSdl&) = delete;
    RawSdl& operator=(const RawSdl&) = delete;

    // Clears and draws every call once.
    void Frame();

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    void Upload(const std::string& name);
    void Sliced(const Texture& t, const engine::Canvas::Drawn& call);

    std::vector<engine::Canvas::Drawn> calls_;
    SDL_Surface* surface_ = nullptr; // only when the renderer is its own
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::string, Texture> textures_;
};
