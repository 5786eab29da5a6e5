#include "tests/support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace test_support {

SmallDisk::SmallDisk(const std::string& folder, std::size_t bytes) : m_folder(folder) {
    mkdir(folder.c_str(), 0700);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    m_mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
    const int fd = open((m_folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // What is left is less than a block.
    while (write(fd, "x", 1) > 0) {
    }
    close(fd);
}

void SmallDisk::Free() { unlink((m_folder + "/filler").c_str()); }

}  // namespace test_support
