// The port mapping the program follows to find its serial port: a symbolic
// link <config home>/tollvue/ports/comN to the device.
#pragma once

#include <string>

namespace simunit {

// $XDG_CONFIG_HOME if absolute, else $HOME/.config; empty without either.
std::string ConfigHome();

// <configHome>/tollvue/ports/com<port>
std::string PortLinkPath(const std::string& configHome, int port);

class PortLink {
public:
    PortLink() = default;
    ~PortLink();  // removes the link if it still points at our target
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // Points `linkPath` at `target`, creating its folders and replacing an
    // existing link. Refuses to replace anything that is not a link.
    bool Create(const std::string& linkPath, const std::string& target, std::string& error);

    // Removes the link if it still points at our target: another unit may
    // have taken the port over since.
    void Remove();

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string target_;
};

}  // namespace simunit
