// A file system of a few hundred kilobytes of its own, mounted on a folder
// for as long as the object lives, that a test can fill to the last byte:
// a disk without room, for real. Mounting it needs root.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

class SmallDisk {
public:
    SmallDisk(const std::string& folder, std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return m_mounted; }
    // Takes every byte that is left; Free gives them back.
    void Fill();
    void Free();

private:
    std::string m_folder;
    bool m_mounted = false;
};

}  // namespace test_support
