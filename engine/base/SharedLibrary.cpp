/*
 * Tries library files in the order given through SDL and looks up functions by name in the one
 * that loaded.
 */
#include "engine/base/SharedLibrary.h"

#include <SDL.h>

namespace engine {

void* SharedLibrary::LoadFirst(std::initializer_list<const char*> files) {
    for (const char* file : files) {
        if (void* library = SDL_LoadObject(file)) return library;
    }
    return nullptr;
}

void* SharedLibrary::FindFunction(void* library, const char* name) {
    return SDL_LoadFunction(library, name);
}

} // namespace engine
