// A fresh folder under /tmp, removed with everything in it at the end.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <string>

// Owns one directory made by mkdtemp for as long as the object lives; copying is deleted because
// two owners would remove the same tree. If mkdtemp fails, the path stays empty and the destructor
// does nothing. The free functions below work on full paths, such as operator/ builds.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/tollvue-win32-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made != nullptr) m_path = made;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        if (m_path.empty()) return;
        std::error_code ignored;
        // Give back write permission a test may have taken away.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
            // Removing a file needs write permission on its directory, not on the file. The
            // iterator yields a directory before entering it, so the new mode applies in time.
            if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0755);
        }
        // The iterator does not yield the root itself.
        chmod(m_path.c_str(), 0755);
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A file that cannot be opened gives an empty string, just like an empty file.
inline std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
        std::fclose(file);
    }
    return bytes;
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// Counts direct children, without descending into subfolders.
inline std::size_t CountEntries(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}
