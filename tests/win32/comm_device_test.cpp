// The device seam: a port over a device that lacks a capability or refuses
// a setting.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "platform/win32/comm_device.h"
#include "platform/win32/win32.h"
#include "tests/support/comm_device_opener.h"
#include "tests/win32/pty_port.h"

namespace {

// How the fake differs from the pseudo-terminal it wraps.
struct Quirks {
    bool lacks4800 = false;
    // An errno value that SetAttributes returns without calling the real device; 0 lets the call
    // through.
    int failSettingWith = 0;
    bool refusesSevenBits = false;
    // Counts refused attempts too, since it is raised before any refusal is decided.
    int settings = 0;
    // The control flags of the latest attempt, which the real device may never have received.
    tcflag_t lastControl = 0;
};

// Global because the opener's parameters have no room for test state and the device is built while
// the port opens. A test can therefore also change the behaviour of a port that is already open.
Quirks g_quirks;

class QuirkyDevice final : public win32::CommDevice {
public:
    explicit QuirkyDevice(std::unique_ptr<win32::CommDevice> real) : m_real(std::move(real)) {}

    win32::CommCapabilities Capabilities() const override {
        win32::CommCapabilities capabilities = m_real->Capabilities();
        if (g_quirks.lacks4800) capabilities.settableBaud &= ~BAUD_4800;
        return capabilities;
    }
    int SetAttributes(const termios& attributes) override {
        ++g_quirks.settings;
        g_quirks.lastControl = attributes.c_cflag;
        if (g_quirks.failSettingWith != 0) return g_quirks.failSettingWith;
        // CSIZE is a field of several bits, so it is masked and compared as a whole; testing the
        // CS7 bits alone could also match CS8.
        if (g_quirks.refusesSevenBits && (attributes.c_cflag & CSIZE) == CS7) return EINVAL;
        return m_real->SetAttributes(attributes);
    }

    int Descriptor() const override { return m_real->Descriptor(); }
    int GetAttributes(termios& attributes) override { return m_real->GetAttributes(attributes); }
    int SetModemLines(bool dtr, bool rts) override { return m_real->SetModemLines(dtr, rts); }
    int Flush(int queue) override { return m_real->Flush(queue); }
    int InputQueue(int& bytes) override { return m_real->InputQueue(bytes); }
    int OutputQueue(int& bytes) override { return m_real->OutputQueue(bytes); }
    ssize_t Read(void* buffer, std::size_t size) override { return m_real->Read(buffer, size); }
    ssize_t Write(const void* bytes, std::size_t size) override { return m_real->Write(bytes, size); }

private:
    std::unique_ptr<win32::CommDevice> m_real;
};

std::unique_ptr<win32::CommDevice> OpenQuirky(const char* path, bool exclusive, int& error) {
    std::unique_ptr<win32::CommDevice> real = win32::OpenTermiosDevice(path, exclusive, error);
    if (!real) return nullptr;
    return std::make_unique<QuirkyDevice>(std::move(real));
}

class QuirkyPort : public PtyPort {
protected:
    // The quirks outlive a test, so they are reset here. The opener has to be in place before the
    // test calls Open().
    void SetUp() override {
        PtyPort::SetUp();
        g_quirks = Quirks{};
        m_previous = test_support::SetCommDeviceOpener(OpenQuirky);
    }
    // Puts the earlier opener back so that other suites in the process do not get the quirky
    // device.
    void TearDown() override {
        PtyPort::TearDown();
        test_support::SetCommDeviceOpener(m_previous);
    }

    // Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a DCB.
    DCB State() {
        DCB dcb{};
        EXPECT_TRUE(GetCommState(m_port, &dcb));
        return dcb;
    }

    test_support::CommDeviceOpener m_previous = nullptr;
};

TEST_F(QuirkyPort, PropertiesReportWhatTheDeviceLacks) {
    g_quirks.lacks4800 = true;
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    COMMPROP properties{};
    properties.wPacketLength = sizeof properties;
    ASSERT_TRUE(GetCommProperties(m_port, &properties));
    EXPECT_EQ(properties.dwSettableBaud & BAUD_4800, 0u);
    EXPECT_NE(properties.dwSettableBaud & BAUD_9600, 0u);
}

TEST_F(QuirkyPort, ARefusedSettingFailsAndLeavesTheStateAsItWas) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    DCB dcb = State();
    dcb.BaudRate = CBR_9600;
    ASSERT_TRUE(SetCommState(m_port, &dcb));

    // Switched on only after 9600 has been accepted, so there is a known state to keep. EPERM has
    // to surface as ERROR_ACCESS_DENIED.
    g_quirks.failSettingWith = EPERM;
    DCB faster = dcb;
    faster.BaudRate = CBR_115200;
    EXPECT_FALSE(SetCommState(m_port, &faster));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(State().BaudRate, 9600u);
}

TEST_F(QuirkyPort, FramingTheDeviceRefusesIsDroppedAndTheRecordKept) {
    g_quirks.refusesSevenBits = true;
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    DCB dcb = State();
    dcb.ByteSize = 7;
    dcb.Parity = EVENPARITY;
    // Drops the attempts made so far, so the 2 below belongs to this one SetCommState: seven bits
    // refused with EINVAL, then a second try with CS8 and no parity.
    g_quirks.settings = 0;
    EXPECT_TRUE(SetCommState(m_port, &dcb));
    EXPECT_EQ(g_quirks.settings, 2);
    EXPECT_EQ(g_quirks.lastControl & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(g_quirks.lastControl & PARENB, 0u);
    // The caller reads back the framing it asked for, although the line itself was last set to
    // eight bits without parity.
    EXPECT_EQ(State().ByteSize, 7);
    EXPECT_EQ(State().Parity, EVENPARITY);
}

}  // namespace
