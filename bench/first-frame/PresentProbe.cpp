// Preloaded into a program whose start-up is measured: the first time it presents a frame, one
// byte goes to the file descriptor named by FIRST_FRAME_FD (after the frame is presented).

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

extern "C" {

struct SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static std::atomic<bool> told{false};
    if (real) {
        real(renderer);
    }
    if (told.exchange(true)) {
        return;
    }
    const char* fd = std::getenv("FIRST_FRAME_FD");
    if (fd) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(std::atoi(fd), &byte, 1);
    }
}
}
