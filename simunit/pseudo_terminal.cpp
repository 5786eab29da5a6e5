#include "simunit/pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace simunit {

PseudoTerminal::PseudoTerminal(bool keepSlave) {
    char name[256] = {};
    int slave = -1;
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        error_ = std::string("openpty: ") + std::strerror(errno);
        master_ = -1;
        return;
    }
    slavePath_ = name;
    // Termios calls on the master act on the slave's line settings.
    termios line{};
    if (tcgetattr(master_, &line) == 0) {
        cfmakeraw(&line);
        tcsetattr(master_, TCSANOW, &line);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Child processes (the program under test, the tool) get neither end.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    if (keepSlave) {
        slave_ = slave;
    } else {
        close(slave);
    }
}

PseudoTerminal::~PseudoTerminal() {
    CloseSlave();
    if (master_ >= 0) close(master_);
}

void PseudoTerminal::CloseSlave() {
    if (slave_ >= 0) close(slave_);
    slave_ = -1;
}

}  // namespace simunit
