#include "server/ReplayRunner.h"

#include "engine/base/JsonText.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace games {

namespace {

// A private scratch folder, removed with everything in it when the verification ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "chroma-verify-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder for a verification");
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

constexpr size_t kMaxLine = 4 << 20;

} // namespace

ReplayRunner::ReplayRunner(std::filesystem::path game, std::chrono::seconds limit)
    : game_(std::move(game)), limit_(limit) {}

ReplayOutcome ReplayRunner::Verify(const std::string& replay) const {
    ReplayOutcome outcome;
    ScratchFolder scratch;
    const auto file = scratch.Path() / "run.csrp";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(replay.data(), static_cast<std::streamsize>(replay.size()));
        if (!out) {
            throw std::runtime_error("cannot write a replay to the scratch folder");
        }
    }
    const auto errors = scratch.Path() / "stderr";

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for a verification");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    const std::string home = scratch.Path().string();
    std::vector<std::string> environment = {
        "HOME=" + home,
        "XDG_DATA_HOME=" + home + "/data",
        "XDG_CONFIG_HOME=" + home + "/config",
        "XDG_CACHE_HOME=" + home + "/cache",
        "SDL_VIDEODRIVER=dummy",
        "SDL_AUDIODRIVER=dummy",
        "PATH=/usr/bin:/bin",
    };
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = game_.string();
    std::string verb1 = "replay", verb2 = "verify", path = file.string();
    char* argv[] = {program.data(), verb1.data(), verb2.data(), path.data(), nullptr};

    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        outcome.started = false;
        outcome.errorTail = program + ": cannot be started";
        return outcome;
    }

    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outcome.timedOut = true;
            break;
        }
        pollfd wait{pipeEnds[0], POLLIN, 0};
        const int ready =
            ::poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready <= 0) {
            continue;
        }
        char buffer[8192];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        if (out.size() < kMaxLine) {
            out.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(pipeEnds[0]);
    if (outcome.timedOut) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    // The child closed its output; it has a moment more to exit before it is killed.
    for (int waited = 0;; ++waited) {
        const pid_t done = ::waitpid(child, &status, waited < 200 ? WNOHANG : 0);
        if (done == child) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            break;
        }
        if (waited == 199) {
            ::kill(child, SIGKILL);
        }
        ::usleep(10000);
    }
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    // The answer is the last line that reads as a JSON object.
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() != '{') {
            continue;
        }
        if (auto parsed = engine::JsonText::Parse(line, 16); parsed && parsed->is_object()) {
            outcome.line = std::move(*parsed);
        }
    }
    std::ifstream err(errors);
    std::stringstream errText;
    errText << err.rdbuf();
    const std::string all = errText.str();
    outcome.errorTail = all.size() > 2000 ? all.substr(all.size() - 2000) : all;
    return outcome;
}

} // namespace games
