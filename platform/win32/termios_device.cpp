// The serial device over termios.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/win32/comm_device.h"
#include "platform/win32/comm_state.h"

namespace win32 {
namespace {

// Turns the 0 or -1 of a system call into 0 or an errno value. The call must be the direct
// argument, so that nothing else can overwrite errno in between.
int ErrnoOf(int result) { return result == 0 ? 0 : errno; }

// Owns the descriptor from construction on and closes it in the destructor. The int methods return
// 0 or an errno value; Read and Write instead pass on the plain result of the system call, with
// errno left for the caller.
class TermiosDevice final : public CommDevice {
public:
    TermiosDevice(int fd, bool exclusive) : m_fd(fd), m_exclusive(exclusive) {}
    ~TermiosDevice() override {
        // The terminal keeps its exclusive mode while other descriptors of
        // it stay open, so hand it back before closing; the lock goes with
        // the descriptor.
        if (m_exclusive) ioctl(m_fd, TIOCNXCL);
        close(m_fd);
    }

    int Descriptor() const override { return m_fd; }
    CommCapabilities Capabilities() const override { return TermiosCapabilities(); }
    int GetAttributes(termios& attributes) override { return ErrnoOf(tcgetattr(m_fd, &attributes)); }
    // TCSANOW applies the change at once, without waiting for queued output to drain, so bytes
    // still in the queue may go out with the new settings.
    int SetAttributes(const termios& attributes) override { return ErrnoOf(tcsetattr(m_fd, TCSANOW, &attributes)); }

    // Sorts the two lines into one mask to raise and one to lower: dtr true and rts false give DTR
    // in raise and RTS in lower.
    int SetModemLines(bool dtr, bool rts) override {
        int raise = 0;
        int lower = 0;
        (dtr ? raise : lower) |= TIOCM_DTR;
        (rts ? raise : lower) |= TIOCM_RTS;
        // TIOCMBIS and TIOCMBIC touch just the lines in their mask, so other modem bits keep their
        // state. The two steps are separate: if lowering fails, a line already raised stays
        // raised.
        if (raise != 0 && ioctl(m_fd, TIOCMBIS, &raise) != 0) return errno;
        if (lower != 0 && ioctl(m_fd, TIOCMBIC, &lower) != 0) return errno;
        return 0;
    }

    int Flush(int queue) override { return ErrnoOf(tcflush(m_fd, queue)); }
    int InputQueue(int& bytes) override { return ErrnoOf(ioctl(m_fd, FIONREAD, &bytes)); }
    int OutputQueue(int& bytes) override { return ErrnoOf(ioctl(m_fd, TIOCOUTQ, &bytes)); }
    // The descriptor is non-blocking, so an empty input queue gives -1 with EAGAIN rather than a
    // wait.
    ssize_t Read(void* buffer, std::size_t size) override { return read(m_fd, buffer, size); }
    ssize_t Write(const void* bytes, std::size_t size) override { return write(m_fd, bytes, size); }

private:
    const int m_fd;
    const bool m_exclusive;
};

}  // namespace

// Fixed values that need no open device; they describe what this layer offers, not what was asked
// of the hardware.
CommCapabilities TermiosCapabilities() {
    return CommCapabilities{SettableRateFlags(), BAUD_115200,
                            static_cast<WORD>(DATABITS_5 | DATABITS_6 | DATABITS_7 | DATABITS_8),
                            static_cast<WORD>(STOPBITS_10 | STOPBITS_15 | STOPBITS_20 | PARITY_NONE | PARITY_ODD |
                                              PARITY_EVEN | PARITY_MARK | PARITY_SPACE),
                            SP_PARITY | SP_BAUD | SP_DATABITS | SP_STOPBITS | SP_HANDSHAKING | SP_PARITY_CHECK | SP_RLSD,
                            PCF_DTRDSR | PCF_RTSCTS | PCF_RLSD | PCF_PARITY_CHECK | PCF_XONXOFF | PCF_SETXCHAR |
                                PCF_TOTALTIMEOUTS | PCF_INTTIMEOUTS,
                            static_cast<WORD>(sizeof(COMMPROP))};
}

std::unique_ptr<CommDevice> OpenTermiosDevice(const char* path, bool exclusive, int& error) {
    // Non-blocking: opening waits for no carrier, and every transfer goes
    // through poll(2).
    const int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    termios attributes{};
    // Besides fetching the settings to start from, this rejects a path that is no terminal, with
    // ENOTTY, before any lock or mode is touched.
    if (tcgetattr(fd, &attributes) != 0) {
        error = errno;
        close(fd);
        return nullptr;
    }
    if (exclusive) {
        // TIOCEXCL keeps other users out but not root; the lock keeps out
        // every opener that asks for exclusive use, root included.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // A lock held elsewhere is reported as EBUSY, so callers see a port in use and not a
            // transfer that should be retried.
            error = errno == EWOULDBLOCK ? EBUSY : errno;
            close(fd);
            return nullptr;
        }
        ioctl(fd, TIOCEXCL);
    }
    MakeRaw(attributes);
    tcsetattr(fd, TCSANOW, &attributes);
    // Up to here each failure closes fd by hand; once the device exists, its destructor does.
    auto* device = new (std::nothrow) TermiosDevice(fd, exclusive);
    if (device == nullptr) {
        close(fd);
        error = ENOMEM;
    }
    return std::unique_ptr<CommDevice>(device);
}

}  // namespace win32
