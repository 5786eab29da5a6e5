// The window object's port members over a pseudo-terminal: the slave is
// mapped as a COM port, the test plays the unit on the master.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/tollvue_dialog.h"
#include "platform/win32/win32.h"
#include "simunit/pseudo_terminal.h"
#include "tests/serial/fake_device.h"
#include "tests/support/afx_testing.h"
#include "tests/support/port_mapping.h"

namespace serial_test {

using Bytes = std::vector<BYTE>;

// A run of 251 distinct bytes, repeated: no chunk size is a multiple of
// it, so a lost, doubled or shifted chunk shows.
inline Bytes Pattern(std::size_t count, unsigned seed = 0) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<BYTE>((i * 7 + seed) % 251);
    return bytes;
}

inline DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

// Names each case of a table after its name field, in test names and in
// failure messages.
template <class Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

class PortTest : public testing::Test {
protected:
    // The window object loads its icon when it is made.
    static void SetUpTestSuite() { afxtest::StartApplication(); }

    void SetUp() override {
        ASSERT_TRUE(unit.ok()) << unit.error();
        ASSERT_TRUE(mapping.ok()) << mapping.error();
    }

    // The port goes before the device that records it.
    void TearDown() override {
        dialog.ClosePort(port);
        port = nullptr;
        fake.reset();
    }

    // The call start-up makes, unless a test asks for other settings.
    int Open(int number = 1, int baudRate = 9600, int dataBits = 8, int parity = 1, int stopBits = 1,
             int overlapped = 1) {
        return dialog.OpenPort(port, number, baudRate, dataBits, parity, stopBits, overlapped);
    }

    // The fake under the port at `path` (by default COM1's link).
    ScopedFakeDevice& Fake(const std::string& path = {}) {
        if (!fake) fake.emplace(path.empty() ? mapping.linkPath() : path);
        return *fake;
    }

    // What waits in the port's input queue once at least `count` bytes are
    // there, or after a generous time.
    DWORD Queued(DWORD count) {
        COMSTAT status = {};
        const DWORD start = GetTickCount();
        do {
            DWORD errors = 0;
            if (!ClearCommError(port, &errors, &status) || status.cbInQue >= count) break;
            Sleep(1);
        } while (Elapsed(start) < 5000);
        return status.cbInQue;
    }

    // Whether another opener can have the port now.
    static bool CanOpenAgain(LPCSTR name = "COM1") {
        const HANDLE other = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OVERLAPPED, nullptr);
        if (other == INVALID_HANDLE_VALUE) return false;
        CloseHandle(other);
        return true;
    }

    simunit::PseudoTerminal unit;
    test_support::ScopedPortMapping mapping{1, unit.slavePath()};
    std::optional<ScopedFakeDevice> fake;
    CWinApp app{"Tollvue"};
    CTollvueDialog dialog;
    HANDLE port = nullptr;
};

}  // namespace serial_test
