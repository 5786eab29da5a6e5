// The port mapping the program follows to find its serial port: a symbolic
// link <config home>/tollvue/ports/comN to the device.
#pragma once

#include <string>

namespace simunit {

// $XDG_CONFIG_HOME if absolute, else $HOME/.config; empty without either.
std::string ConfigHome();

// <configHome>/tollvue/ports/com<port>
std::string PortLinkPath(const std::string& configHome, int port);

// Whether a link target names a pseudo-terminal's slave: a path under
// /dev/pts/ (also one that is gone, left by an earlier unit), or a
// character device of that kind.
bool IsPseudoTerminalPath(const std::string& target);

// What Create did with what was at the link's place.
enum class LinkChange {
    Created,                 // nothing was there
    ReplacedPseudoTerminal,  // a link to a pseudo-terminal, an earlier unit's
    ReplacedOther,           // a link to anything else, when asked to
};

// For the user: what Create did, such as "replaced a link to /dev/pts/3,
// a pseudo-terminal".
std::string LinkChangeText(LinkChange change, const std::string& previousTarget);

class PortLink {
public:
    PortLink() = default;
    ~PortLink();  // as Remove
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // Points `linkPath` at `target`, creating its folders. A link there is
    // replaced when it points at a pseudo-terminal, or at anything when
    // replaceAnyLink is set; a link to a real port, or anything that is not
    // a link, is left alone and Create fails.
    bool Create(const std::string& linkPath, const std::string& target, std::string& error,
                bool replaceAnyLink = false);

    // Undoes Create while the link still points at our target (another
    // unit may have taken the port over since): a link this one replaced
    // only because it was asked to is put back, any other is removed.
    // What was done, in a line for the user; empty when nothing was.
    std::string Remove();

    const std::string& path() const { return path_; }
    LinkChange change() const { return change_; }
    // Where the replaced link pointed.
    const std::string& previousTarget() const { return previous_; }

private:
    std::string path_;
    std::string target_;
    LinkChange change_ = LinkChange::Created;
    std::string previous_;
};

}  // namespace simunit
