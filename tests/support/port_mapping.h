// Points the program's serial port COMn at a device (a pseudo-terminal's
// slave) for the life of the object: XDG_CONFIG_HOME is set to a temporary
// folder holding tollvue/ports/comN, and restored afterwards.
#pragma once

#include <optional>
#include <string>

#include "simunit/port_link.h"
#include "tests/support/temp_dir.h"

namespace test_support {

class ScopedPortMapping {
public:
    ScopedPortMapping(int port, const std::string& device);
    ~ScopedPortMapping();
    ScopedPortMapping(const ScopedPortMapping&) = delete;
    ScopedPortMapping& operator=(const ScopedPortMapping&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const std::string& configHome() const { return configHome_.path(); }
    const std::string& linkPath() const { return link_.path(); }

private:
    TempDir configHome_;
    simunit::PortLink link_;
    std::optional<std::string> previous_;  // XDG_CONFIG_HOME before, if it was set
    bool ok_ = false;
    std::string error_;
};

}  // namespace test_support
