/*
 * Creates HTTPS connections through the one function a separately loaded module exports;
 * LoadModule finds that function once and keeps it, or the reason it could not, for every later
 * Open.
 */
#include "engine/games/HttpsConnection.h"

#include "engine/base/Files.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

using OpenFunction = decltype(&ChromaHttpsOpen);

// The module's entry, loaded once for the whole process and never unloaded.
OpenFunction LoadModule(std::string* error) {
    static std::once_flag once;
    static OpenFunction open = nullptr;
    static std::string problem;
    // A failed attempt is final too: the lambda returned normally, so call_once does not run it
    // again and later calls report the stored reason.
    std::call_once(once, [] {
        const std::filesystem::path module = Files::GameModuleDirectory() / "libchroma_https.so";
        // RTLD_NOW resolves the module's functions here, so a missing one shows as a load error
        // and not in the middle of a request.
        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            problem = "cannot load " + module.string() + (why ? std::string(": ") + why : "");
            return;
        }
        open = reinterpret_cast<OpenFunction>(dlsym(handle, "ChromaHttpsOpen"));
        if (!open) {
            problem = module.string() + " has no ChromaHttpsOpen";
        }
    });
    if (!open && error) {
        *error = problem;
    }
    return open;
}

} // namespace

std::unique_ptr<HttpsConnection> HttpsConnection::Open(const Options& options, std::string* error) {
    const OpenFunction open = LoadModule(error);
    return std::unique_ptr<HttpsConnection>(open ? open(options) : nullptr);
}

} // namespace engine
