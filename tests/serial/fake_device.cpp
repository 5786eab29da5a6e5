#include "tests/serial/fake_device.h"

#include <cerrno>
#include <memory>
#include <utility>

namespace serial_test {
namespace {

// The opener is a plain function, so it finds its object here.
ScopedFakeDevice* g_current = nullptr;

class FakeDevice final : public win32::CommDevice {
public:
    FakeDevice(std::unique_ptr<win32::CommDevice> real, ScopedFakeDevice& owner)
        : m_real(std::move(real)), m_quirks(owner.quirks), m_record(owner.record) {
        // Counted per wrapper, so a return to 0 shows that a refused port was really closed.
        ++m_record.live;
    }
    ~FakeDevice() override { --m_record.live; }

    int Descriptor() const override { return m_real->Descriptor(); }

    win32::CommCapabilities Capabilities() const override {
        win32::CommCapabilities capabilities = m_real->Capabilities();
        // The masks can only take bits away: lacksParams = SP_BAUD clears that bit and leaves the
        // others as the real device reports them.
        capabilities.settableBaud &= ~m_quirks.lacksBaud;
        capabilities.settableParams &= ~m_quirks.lacksParams;
        capabilities.settableData = static_cast<WORD>(capabilities.settableData & ~m_quirks.lacksData);
        capabilities.providerCapabilities &= ~m_quirks.lacksProvider;
        if (m_quirks.packetLength != 0) capabilities.packetLength = m_quirks.packetLength;
        return capabilities;
    }

    int GetAttributes(termios& attributes) override {
        if (m_quirks.gone) return EIO;
        if (m_quirks.getAttributesError != 0) return m_quirks.getAttributesError;
        // Until attributes have been set through this wrapper there is nothing of its own to
        // report, so the real device answers.
        if (m_quirks.keepsFraming && m_framingKept) {
            attributes = m_record.attributes;
            return 0;
        }
        return m_real->GetAttributes(attributes);
    }

    int SetAttributes(const termios& attributes) override {
        if (m_quirks.setAttributesError != 0) return m_quirks.setAttributesError;
        termios line = attributes;
        if (m_quirks.keepsFraming) {
            // A request for CS7 with PARENB reaches the pseudo-terminal as CS8 without parity,
            // while the record keeps CS7 and PARENB for GetAttributes to return.
            line.c_cflag = (line.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD)) | CS8;
            m_framingKept = true;
        }
        if (const int error = m_real->SetAttributes(line); error != 0) return error;
        m_record.attributes = attributes;
        // Runs after the line has changed but before the port's call returns, so a test can queue
        // bytes in the middle of an open.
        if (m_quirks.onSetAttributes) m_quirks.onSetAttributes(*m_real);
        return 0;
    }

    int SetModemLines(bool dtr, bool rts) override { return m_real->SetModemLines(dtr, rts); }

    int Flush(int queue) override {
        m_record.flushes.push_back(queue);
        if (m_quirks.gone) return EIO;
        return m_real->Flush(queue);
    }

    int InputQueue(int& bytes) override {
        if (m_quirks.gone) return EIO;
        if (m_quirks.inputQueueError != 0) return m_quirks.inputQueueError;
        return m_real->InputQueue(bytes);
    }

    int OutputQueue(int& bytes) override {
        if (m_quirks.gone) return EIO;
        if (m_quirks.outputQueueError != 0) return m_quirks.outputQueueError;
        // With outputLooks at 2, two looks after a write report one byte and the third asks the
        // real device; -1 is never counted down, so the queue stays non-empty.
        if (m_looksLeft != 0) {
            if (m_looksLeft > 0) --m_looksLeft;
            bytes = 1;
            return 0;
        }
        return m_real->OutputQueue(bytes);
    }

    ssize_t Read(void* buffer, std::size_t size) override {
        m_record.reads.push_back(size);
        if (m_quirks.gone) return Refuse(EIO);
        return m_real->Read(buffer, size);
    }

    ssize_t Write(const void* bytes, std::size_t size) override {
        m_record.writes.push_back(size);
        if (m_quirks.gone) return Refuse(EIO);
        if (m_quirks.refusesWrites) return Refuse(EAGAIN);
        const ssize_t written = m_real->Write(bytes, size);
        if (written > 0) m_looksLeft = m_quirks.outputLooks;
        return written;
    }

private:
    // Read and Write report failure through errno and -1, unlike the other calls, which return the
    // error number itself.
    static ssize_t Refuse(int error) {
        errno = error;
        return -1;
    }

    std::unique_ptr<win32::CommDevice> m_real;
    const DeviceQuirks& m_quirks;
    DeviceRecord& m_record;
    bool m_framingKept = false;
    int m_looksLeft = 0;
};

std::unique_ptr<win32::CommDevice> OpenFake(const char* path, bool exclusive, int& error) {
    if (g_current != nullptr) g_current->record.asked.emplace_back(path);
    if (g_current == nullptr || g_current->path != path) {
        error = ENOENT;
        return nullptr;
    }
    g_current->record.opened.emplace_back(path);
    std::unique_ptr<win32::CommDevice> real = win32::OpenTermiosDevice(path, exclusive, error);
    if (!real) return nullptr;
    return std::make_unique<FakeDevice>(std::move(real), *g_current);
}

}  // namespace

ScopedFakeDevice::ScopedFakeDevice(std::string devicePath)
    : path(std::move(devicePath)), m_previous(test_support::SetCommDeviceOpener(&OpenFake)) {
    g_current = this;
}

ScopedFakeDevice::~ScopedFakeDevice() {
    // The opener goes back first, so OpenFake is no longer installed when its pointer is cleared.
    test_support::SetCommDeviceOpener(m_previous);
    g_current = nullptr;
}

}  // namespace serial_test
