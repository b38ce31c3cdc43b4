#pragma once
// Shared libraries loaded while the game runs rather than linked with it: those whose loading
// would hold up a window's first frame, and those the game can do without.

#include <initializer_list>

namespace engine {

class SharedLibrary {
public:
    // The first of the files that loads (SDL_LoadObject), tried in the order given, or nullptr
    // when none does; SDL's error then says why the last one did not. Its functions are found
    // with SDL_LoadFunction, and SDL_UnloadObject lets it go.
    static void* LoadFirst(std::initializer_list<const char*> files);
};

} // namespace engine
