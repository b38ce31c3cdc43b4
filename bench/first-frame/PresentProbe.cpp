// Preloaded into a program whose start-up is measured: the first time it presents a frame, one
// byte goes to the file descriptor named by FIRST_FRAME_FD (after the frame is presented),
// followed by the name of the renderer that presented it and a newline.

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

extern "C" {

struct SDL_Renderer;

// The start of SDL2's SDL_RendererInfo.
struct RendererInfo {
    const char* name;
    unsigned flags;
    unsigned textureFormats;
    unsigned formats[16];
    int maxWidth;
    int maxHeight;
};

void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    using Info = int (*)(SDL_Renderer*, RendererInfo*);
    static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static std::atomic<bool> told{false};
    if (real) {
        real(renderer);
    }
    if (told.exchange(true)) {
        return;
    }
    const char* fd = std::getenv("FIRST_FRAME_FD");
    if (!fd) {
        return;
    }
    const int out = std::atoi(fd);
    const char byte = 1;
    [[maybe_unused]] ssize_t written = write(out, &byte, 1);
    const auto info = reinterpret_cast<Info>(dlsym(RTLD_DEFAULT, "SDL_GetRendererInfo"));
    RendererInfo about{};
    std::string name = info && info(renderer, &about) == 0 && about.name ? about.name : "?";
    name += "\n";
    written = write(out, name.data(), name.size());
}
}
