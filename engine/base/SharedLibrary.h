#pragma once
// Shared libraries loaded while the game runs rather than linked with it: those whose loading
// would hold up a window's first frame, and those the game can do without.

#include <initializer_list>

namespace engine {

class SharedLibrary {
public:
    // The first of the files that loads (SDL_LoadObject), tried in the order given, or nullptr
    // when none does; SDL's error then says why the last one did not. Its functions are found
    // with Find, and SDL_UnloadObject lets it go.
    static void* LoadFirst(std::initializer_list<const char*> files);
    // Points `function` at the library's function of that name, or at nothing when it has
    // none; whether it was found.
    template <class Function>
    static bool Find(void* library, Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(FindFunction(library, name));
        return function != nullptr;
    }

private:
    static void* FindFunction(void* library, const char* name);
};

} // namespace engine
