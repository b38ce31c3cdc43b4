#include "engine/base/Files.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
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
fs::path& GameDataOverride() {
    static fs::path p;
    return p;
}

fs::path XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return fs::path(value) / "chroma-strike";
    const char* home = std::getenv("HOME");
    fs::path base = home && home[0] ? fs::path(home) : fs::temp_directory_path();
    return base / fallback / "chroma-strike";
}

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

fs::path Files::GameDataDirectory() {
    if (!GameDataOverride().empty()) return GameDataOverride();
    // The executable sits in <prefix>/bin; the data in <prefix>/share/chroma-strike.
    fs::path exe;
    std::error_code ec;
    exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        if (char* base = SDL_GetBasePath()) {
            exe = fs::path(base) / "chroma-strike";
            SDL_free(base);
        }
    }
    fs::path prefix = exe.parent_path().parent_path();
    fs::path candidate = prefix / CHROMA_DATA_SUBDIR;
    if (fs::exists(candidate / "scenes", ec)) return candidate;
    return candidate;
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

std::optional<std::vector<uint8_t>> Files::Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> Files::ReadText(const fs::path& path) {
    auto bytes = Read(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::WriteAtomically(const fs::path& path, const void* data, size_t size,
                            std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + " " + path.string() + ": " + std::strerror(errno);
        return false;
    };
    std::error_code ec;
    fs::path folder = path.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot create folder " + folder.string() + ": " + ec.message();
        return false;
    }
    std::string temp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail("cannot create a temporary file beside");
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        errno = savedErrno;
        ::unlink(temp.c_str());
        return fail("cannot write");
    }
    ::chmod(temp.c_str(), 0644);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ::unlink(temp.c_str());
        errno = savedErrno;
        return fail("cannot replace");
    }
    // Flush the folder entry too, so the rename itself survives a power cut.
    if (!folder.empty()) {
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

bool Files::WriteAtomically(const fs::path& path, const std::string& text, std::string* error) {
    return WriteAtomically(path, text.data(), text.size(), error);
}

bool Files::WriteAtomically(const fs::path& path, const std::vector<uint8_t>& bytes,
                            std::string* error) {
    return WriteAtomically(path, bytes.data(), bytes.size(), error);
}

} // namespace engine
