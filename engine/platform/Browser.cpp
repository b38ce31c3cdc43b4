/*
 * Checks an address and, when nothing is wrong with it, passes it as a single argument to a
 * program started as a child process. Open asks Refusal first and goes on only when the reason
 * comes back empty; the argument list then goes to the launcher that was set, or to Spawn when
 * none is. The launcher is one object for the whole process and has no lock, so it must not be
 * replaced while another thread is inside Open.
 */
#include "engine/platform/Browser.h"

#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. Passing it to posix_spawnp gives the child the
// game's own environment.
extern char** environ;

namespace engine {

namespace {

constexpr size_t kMaxAddressLength = 2048;

// A local static is built at its first use, so SetLauncher may be called during static
// initialisation of another file.
Browser::Launcher& CurrentLauncher() {
    static Browser::Launcher launcher;
    return launcher;
}

// Invalid UTF-8 is replaced, where the default handler would throw, and control characters come
// out escaped, so a refused address stays on one log line.
std::string Quoted(std::string_view text) {
    using nlohmann::json;
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Letters, digits and the unreserved and reserved marks of an address; '%' is checked apart.
bool IsAddressCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating zero of the list, so '\0' has to be ruled out by itself.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr && c != '\0';
}

// Only text is folded to lower case, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

std::string Browser::Refusal(std::string_view address) {
    if (address.empty()) return "the address is empty";
    if (address.size() > kMaxAddressLength) return "the address is too long";
    for (size_t i = 0; i < address.size(); ++i) {
        char c = address[i];
        // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass for a
        // control character.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "the address holds a control character";
        if (c == ' ') return "the address holds a space";
        if (u >= 0x80) return "the address holds a character outside ASCII (percent-encode it)";
        if (c == '%') {
            // In "a%2" the '%' is at 1 and the size is 3, so 1 + 2 >= 3 refuses it before anything
            // past the end is read.
            if (i + 2 >= address.size() || !IsHex(address[i + 1]) || !IsHex(address[i + 2]))
                return "the address holds a '%' that is not followed by two hex digits";
            continue;
        }
        if (!IsAddressCharacter(c))
            return std::string("the address holds the character '") + c + "'";
    }
    size_t schemeLength = 0;
    if (StartsWithNoCase(address, "http://"))
        schemeLength = 7;
    else if (StartsWithNoCase(address, "https://"))
        schemeLength = 8;
    else
        return "only http and https addresses are opened";
    std::string_view rest = address.substr(schemeLength);
    size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host[0] == ':') return "the address names no host";
    return {};
}

bool Browser::Open(std::string_view address) {
    std::string why = Refusal(address);
    if (!why.empty()) {
        Log::Warning("Not opening the address " + Quoted(address) + ": " + why);
        return false;
    }
    std::vector<std::string> argv{"xdg-open", std::string(address)};
    const Launcher& launcher = CurrentLauncher();
    bool started = launcher ? launcher(argv) : Spawn(argv);
    if (started)
        Log::Info("Opening " + std::string(address));
    else
        Log::Warning("Could not start xdg-open for " + std::string(address));
    return started;
}

void Browser::SetLauncher(Launcher launcher) {
    CurrentLauncher() = std::move(launcher);
}

bool Browser::Spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // These pointers lead into argv's strings, so argv must stay unchanged until posix_spawnp has
    // returned.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    // Its own session: a Ctrl+C meant for the game does not reach the browser.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    // The error comes back as the return value, not in errno, hence strerror(rc) below.
    int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        Log::Warning("Cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    // Reap it whenever it ends so no zombie is left behind; the game never waits for it.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, which is then repeated; any other error ends the
        // thread.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace engine
