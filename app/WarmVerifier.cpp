#include "app/WarmVerifier.h"

#include "app/ReplayCommand.h"

#include "engine/ads/AdConfig.h"
#include "engine/base/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/games/GamesCatalog.h"
#include "engine/render/NumberFormat.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr size_t kMaxLine = 4096;

// Reads one line from standard input without the stdio buffers a child would inherit; none at
// the end of the input. What arrived after the line waits in `pending` for the next call (the
// children never read standard input: theirs is /dev/null).
std::optional<std::string> ReadLine(std::string& pending) {
    std::string line;
    for (;;) {
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i] == '\n') {
                line.append(pending, 0, std::min(i, kMaxLine - line.size()));
                pending.erase(0, i + 1);
                return line;
            }
        }
        line.append(pending, 0, std::min(pending.size(), kMaxLine - line.size()));
        pending.clear();
        char buffer[512];
        const ssize_t got = ::read(0, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        pending.assign(buffer, static_cast<size_t>(got));
    }
}

void WriteLine(const std::string& text) {
    const std::string line = text + "\n";
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t wrote = ::write(1, line.data() + done, line.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return;
        }
        done += static_cast<size_t>(wrote);
    }
}

bool Redirect(int target, const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::dup2(fd, target) == target;
    ::close(fd);
    return ok;
}

// The child's whole life: its own folders, its output into the job's files, one verification.
[[noreturn]] void Verify(const std::string& folder) {
    // A job whose warm verifier is gone has no one to answer: it ends with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const bool redirected = Redirect(0, "/dev/null", O_RDONLY) &&
                            Redirect(1, folder + "/out", O_WRONLY | O_CREAT | O_TRUNC) &&
                            Redirect(2, folder + "/err", O_WRONLY | O_CREAT | O_TRUNC);
    if (!redirected) {
        ::_exit(2);
    }
    for (const char* sub : {"/home", "/tmp"}) {
        ::mkdir((folder + sub).c_str(), 0700);
    }
    const std::string home = folder + "/home";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    ::setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
    const int status = ReplayCommand::Run({"verify", folder + "/run.csrp"}, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    ::_exit(status);
}

} // namespace

int WarmVerifier::Serve() {
    // A warm verifier lives as long as the server that started it, even one killed outright.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // What every job would otherwise do first, each for itself: the engine's components join
    // the registry, the scene and template files are read and parsed, the configuration the
    // scenes ask for is read and the user's number format is looked up. None of it depends on
    // the run.
    engine::SceneLoader::Files();
    engine::SceneLoader::KeepDocuments();
    engine::AdConfig::ConfiguredGameId();
    engine::GamesCatalog::Shipped();
    engine::NumberFormat::UserSeparator();
    // What that logged belongs to no job.
    engine::Log::Take();
    // Nothing may sit in the stdio buffers when a child is forked.
    std::cout.flush();
    std::cerr.flush();
    std::string pending;
    while (const auto line = ReadLine(pending)) {
        const std::string verb = "verify ";
        if (line->rfind(verb, 0) != 0 || line->size() == verb.size() ||
            line->find('\0') != std::string::npos) {
            WriteLine("error expected: verify FOLDER");
            continue;
        }
        const std::string folder = line->substr(verb.size());
        const pid_t child = ::fork();
        if (child < 0) {
            WriteLine("error cannot fork");
            continue;
        }
        if (child == 0) {
            Verify(folder);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status)) {
            WriteLine("signal " + std::to_string(WTERMSIG(status)));
        } else {
            WriteLine("exit " + std::to_string(WEXITSTATUS(status)));
        }
    }
    return 0;
}
