// Another program holding a serial device, as a second instance of this one
// would: a child process that opens the device for exclusive use and keeps
// it until the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace soak {

class PortHolder {
public:
    explicit PortHolder(const std::string& device);
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    // The child holds the device.
    bool ok() const { return m_holding; }

private:
    pid_t m_child = -1;
    int m_release = -1;  // closing it lets the child go
    bool m_holding = false;
};

}  // namespace soak
