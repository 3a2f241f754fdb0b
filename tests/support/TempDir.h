#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace TestSupport {

// A fresh directory under the system's temporary folder, removed with everything in it when
// the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string File(std::string_view name) const { return (path / name).string(); }
    // Writes a file (creating folders), returns its path.
    std::string Write(std::string_view name, std::string_view content) const;

private:
    std::filesystem::path path;
};

std::string ReadFile(const std::string& path);

}  // namespace TestSupport
