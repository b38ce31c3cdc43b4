/*
 * Finds the game's folders, reads whole files under a size limit, and replaces or sets files aside
 * without touching them halfway. The data, configuration and game data folders each look first at
 * an override kept in a function-local static, then at the environment or the executable's place;
 * the cache and module folders have no override. Text reads go through the byte read, and the
 * string and vector writes end in the pointer-and-size one. The temporary name that write gives
 * its file is the pattern the stale-file sweep matches, so the two must change together. The
 * overrides carry no lock, so set them before other threads ask for a folder.
 */
#include "engine/base/Files.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path& DataOverride() {
    static fs::path p;
    return p;
}
fs::path& ConfigOverride() {
    static fs::path p;
    return p;
}
// Atomic because it may be switched on one thread while another is writing a file.
std::atomic<bool>& DurableWrites() {
    static std::atomic<bool> durable{true};
    return durable;
}
fs::path& GameDataOverride() {
    static fs::path p;
    return p;
}

// Only an absolute value of the variable counts; a relative or empty one falls through to HOME,
// and without HOME to the temporary folder. With HOME=/home/u and the variable unset, the data
// folder is /home/u/.local/share/chroma-strike. `fallback` must be relative, since joining an
// absolute path would discard the base.
fs::path XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return fs::path(value) / "chroma-strike";
    const char* home = std::getenv("HOME");
    fs::path base = home && home[0] ? fs::path(home) : fs::temp_directory_path();
    return base / fallback / "chroma-strike";
}

// write() may take fewer bytes than asked: if it takes 4 of 10, the next turn starts at the fifth
// byte with 6 left. A signal before anything was written is simply retried, and on false errno
// still holds the cause for the caller.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

fs::path Files::DataDirectory() {
    return DataOverride().empty() ? XdgFolder("XDG_DATA_HOME", ".local/share") : DataOverride();
}

fs::path Files::ConfigDirectory() {
    return ConfigOverride().empty() ? XdgFolder("XDG_CONFIG_HOME", ".config") : ConfigOverride();
}

fs::path Files::CacheDirectory() {
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

namespace {

// The executable sits one folder below the prefix (bin/ in the build tree, games/ once
// installed); the data in <prefix>/share/games/chroma-strike.
fs::path Prefix() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc the folder comes from SDL. A file name is appended so that the two
    // parent_path() calls below strip the same two levels in both cases: /opt/x/bin/chroma-strike
    // gives /opt/x.
    if (ec) {
        if (char* base = SDL_GetBasePath()) {
            exe = fs::path(base) / "chroma-strike";
            SDL_free(base);
        }
    }
    return exe.parent_path().parent_path();
}

} // namespace

fs::path Files::GameDataDirectory() {
    if (!GameDataOverride().empty()) return GameDataOverride();
    return Prefix() / CHROMA_DATA_SUBDIR;
}

fs::path Files::GameModuleDirectory() {
    return Prefix() / CHROMA_MODULE_SUBDIR;
}

void Files::SetDataDirectory(fs::path dir) {
    DataOverride() = std::move(dir);
}
void Files::SetConfigDirectory(fs::path dir) {
    ConfigOverride() = std::move(dir);
}
void Files::SetGameDataDirectory(fs::path dir) {
    GameDataOverride() = std::move(dir);
}

Result<std::vector<uint8_t>> Files::Read(const fs::path& path, uint64_t maxBytes) {
    auto fail = [&](std::string reason) -> Result<std::vector<uint8_t>> {
        return Error{path.string(), "", std::move(reason)};
    };
    // Non-blocking, so a pipe in the file's place does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno == ENOENT ? "no such file" : std::strerror(errno));
    struct stat info {};
    // The check is made on the open descriptor, not the path, so the file examined is the one that
    // is read. Opening a folder read-only succeeds, which is why it has to be caught here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        return fail(folder ? "a folder, not a file" : "not a regular file");
    }
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes, so not read";
    // A file of exactly maxBytes passes. The size only serves this early refusal and the
    // reservation; the loop below reads until end of file, whatever size was reported.
    if (uint64_t(info.st_size) > maxBytes) {
        ::close(fd);
        return fail(tooLarge);
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(info.st_size));
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is taken before close(), which may change errno.
            const std::string reason = std::strerror(errno);
            ::close(fd);
            return fail(reason);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
        // A file that grows while it is read is refused all the same.
        if (bytes.size() > maxBytes) {
            ::close(fd);
            return fail(tooLarge);
        }
    }
    ::close(fd);
    return bytes;
}

Result<std::string> Files::ReadText(const fs::path& path, uint64_t maxBytes) {
    auto bytes = Read(path, maxBytes);
    if (!bytes) return bytes.error();
    return std::string(bytes->begin(), bytes->end());
}

int Files::ClearStaleTemporaries(const fs::path& path) {
    const std::string prefix = path.filename().string() + ".tmp-";
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // Age is judged by last write time, so a temporary file another process is still filling looks
    // fresh and is kept.
    const auto stale = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // mkstemp's six characters follow the prefix.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        // Errors on one entry get their own code. The loop stops when `ec` is set, so sharing it
        // would let a single file that vanished meanwhile end the whole sweep.
        std::error_code entry;
        if (!it->is_regular_file(entry) || entry) continue;
        const auto written = it->last_write_time(entry);
        if (entry || written > stale) continue;
        if (fs::remove(it->path(), entry)) ++removed;
    }
    return removed;
}

void Files::SetDurable(bool durable) {
    DurableWrites().store(durable);
}

bool Files::Durable() {
    return DurableWrites().load();
}

Result<fs::path> Files::MakeScratchFolder(const std::string& prefix) {
    std::vector<fs::path> places;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        places.emplace_back(runtime);
    }
    places.emplace_back("/dev/shm");
    std::error_code ec;
    places.push_back(fs::temp_directory_path(ec));
    int lastErrno = 0;
    // Places are tried in order of preference, and the first where mkdtemp succeeds wins. mkdtemp
    // fills in the X's within `pattern` itself, so the string then holds the real name. lastErrno
    // stays 0 when no candidate was a folder at all, which selects the other message below.
    for (const fs::path& place : places) {
        if (place.empty() || !fs::is_directory(place, ec)) {
            continue;
        }
        std::string pattern = (place / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) {
            return fs::path(pattern);
        }
        lastErrno = errno;
    }
    return Error{"", "",
                 std::string("no folder can be made for the run's files: ") +
                     (lastErrno ? std::strerror(lastErrno) : "no temporary folder")};
}

// The order matters: fill a temporary file, flush it, close it, then rename it over the target.
// The target is touched only by the rename, so a failure before that leaves it as it was, and the
// failed temporary is unlinked.
Outcome Files::WriteAtomically(const fs::path& path, const void* data, size_t size) {
    auto fail = [&](const std::string& what) -> Outcome {
        return Error{path.string(), "", what + ": " + std::strerror(errno)};
    };
    std::error_code ec;
    fs::path folder = path.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        return Error{path.string(), "",
                     "cannot create folder " + folder.string() + ": " + ec.message()};
    }
    // Beside the target, because rename() cannot cross file systems and replaces in one step only
    // within one.
    std::string temp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail("cannot create a temporary file beside it");
    // Read once, so the file flush and the folder flush below agree even if the setting changes
    // during the write.
    const bool durable = Durable();
    bool ok =
        WriteAll(fd, static_cast<const uint8_t*>(data), size) && (!durable || ::fsync(fd) == 0);
    int savedErrno = errno;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        errno = savedErrno;
        ::unlink(temp.c_str());
        return fail("cannot write");
    }
    ::chmod(temp.c_str(), 0644);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        // unlink() may overwrite errno, and `fail` reads errno for its message, so the rename's
        // error is put back first.
        savedErrno = errno;
        ::unlink(temp.c_str());
        errno = savedErrno;
        return fail("cannot replace");
    }
    // Flush the folder entry too, so the rename itself survives a power cut.
    if (durable && !folder.empty()) {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return Done{};
}

Outcome Files::WriteAtomically(const fs::path& path, const std::string& text) {
    return WriteAtomically(path, text.data(), text.size());
}

Outcome Files::WriteAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
    return WriteAtomically(path, bytes.data(), bytes.size());
}

Result<fs::path> Files::MoveAside(const fs::path& path) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string stem = path.string() + ".unreadable-" + stamp;
    std::error_code ec;
    fs::path aside = stem;
    // symlink_status does not follow links, so even a dangling link counts as a taken name. The
    // last turn sets the name ending in -100 and leaves the loop without testing it, which is why
    // the same test follows.
    for (int n = 2; n <= 100 && fs::symlink_status(aside, ec).type() != fs::file_type::not_found;
         ++n) {
        aside = stem + "-" + std::to_string(n);
    }
    // rename() would replace a file of the same name; the search above leaves none in the way.
    if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) {
        return Error{path.string(), "", "no free name beside it"};
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        return Error{path.string(), "", std::strerror(errno)};
    }
    return aside;
}

} // namespace engine
