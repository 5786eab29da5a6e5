/*
 * Redirects XDG_CONFIG_HOME to a temporary folder with a port link in it, and undoes both on
 * destruction.
 */
#include "tests/support/port_mapping.h"

#include <cstdlib>

namespace test_support {

ScopedPortMapping::ScopedPortMapping(int port, const std::string& device) {
    // Saved before the early return, since the destructor restores the variable even then.
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) previous_ = value;
    if (!configHome_.ok()) {
        error_ = "cannot create a temporary folder";
        return;
    }
    setenv("XDG_CONFIG_HOME", configHome_.path().c_str(), 1);
    ok_ = link_.Create(simunit::PortLinkPath(configHome_.path(), port), device, error_);
}

ScopedPortMapping::~ScopedPortMapping() {
    link_.Remove();
    if (previous_) {
        setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace test_support
