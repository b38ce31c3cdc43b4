#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in
// it afterwards. Its name is unique, so test programs running side by side never share one.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "chroma-test-XXXXXX");
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error("no temporary folder could be made");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace testsupport
