/*
 * Gives tests a scratch folder and simple file access. TempDir asks mkdtemp for a uniquely named
 * folder under the system temporary path and deletes the whole tree when it goes out of scope.
 * Tests build file paths with its / operator, write and read whole files, and check whether a file
 * exists, its permission bits and a sorted folder listing.
 */
#pragma once
// Small file helpers for tests: a private temporary folder that removes
// itself, and whole-file bytes in and out.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace testfiles {

class TempDir {
  public:
    TempDir() {
        // mkdtemp fills in the XXXXXX in place, so tmpl ends up holding the created name.
        std::string tmpl = (std::filesystem::temp_directory_path() / "ovat-test-XXXXXX").string();
        // If creation fails, the path is left empty and the / operator yields bare names.
        path_ = ::mkdtemp(tmpl.data()) ? tmpl + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        // An empty path is skipped, so a failed creation never deletes anything. The error_code
        // overload keeps the destructor from throwing.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing "/".
    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

  private:
    std::string path_;
};

inline void Write(const std::string& path, std::string_view bytes) {
    // Failures are not reported; an unopenable path simply writes nothing.
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

inline unsigned Mode(const std::string& path) {
    struct stat st {};
    // Keeps only the permission bits and returns 0 if stat fails.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0;
}

// Names of the entries of a folder.
inline std::vector<std::string> List(const std::string& folder) {
    std::vector<std::string> names;
    // Throws std::filesystem::error if the folder cannot be opened.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Sorted because directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testfiles
