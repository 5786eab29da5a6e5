#include "tests/app/app_test_support.h"

#include <unistd.h>

#include "simunit/frame_encoder.h"
#include "simunit/line_io.h"
#include "tests/support/afx_testing.h"
#include "tests/support/cp932.h"
#include "tests/support/port_mapping.h"

namespace app_test {

std::string ProgramName() {
    char path[4096] = {};
    // readlink writes no terminating zero, so the returned length marks the end of the text; a
    // failed or empty read gives an empty name.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string full(path, static_cast<std::size_t>(length));
    return full.substr(full.rfind('/') + 1);
}

std::string SampleDatabase() {
    return test_support::Cp932(
        "東浜自動車道,港北料金所,110,211\r\n"
        "東浜自動車道,桜坂料金所,110,214\r\n"
        "東浜自動車道,緑川料金所,110,215\r\n"
        "北嶺自動車道,青葉料金所,140,502\r\n");
}

// Road and gate numbers are written in hex so that their digits match the database: 0x110 with
// 0x214 is the row 110,214.
const simunit::CardRecord kTrip{2026, 10, 14, 7, 52, 10, 0x110, 0x211, 0x110, 0x214, 1340};
const simunit::CardRecord kBarrierGate{2026, 10, 19, 11, 12, 56, 0x110, 0x215, 0x110, 0x215, 500};
const simunit::CardRecord kUnknownExit{2026, 10, 31, 19, 26, 14, 0x140, 0x502, 0x170, 0x701, 760};

Bytes HistoryFrame(const simunit::CardRecord& record) {
    const simunit::HistoryFrame frame = simunit::EncodeHistoryFrame(record);
    return Bytes(frame.begin(), frame.end());
}

Bytes ShortFrame(BYTE type, BYTE data) { return simunit::MakeShortFrame(type, data); }

HANDLE OpenAsCom1(const std::string& device) {
    test_support::ScopedPortMapping mapping(1, device);
    if (!mapping.ok()) return INVALID_HANDLE_VALUE;
    return CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

bool PortIsFree(const std::string& device) {
    const HANDLE port = OpenAsCom1(device);
    if (port == INVALID_HANDLE_VALUE) return false;
    CloseHandle(port);
    return true;
}

Bytes PumpForBytes(int fd, std::size_t count, int timeoutMilliseconds) {
    Bytes bytes;
    afxtest::PumpUntil(
        [&] {
            simunit::ReadAvailable(fd, bytes);
            return bytes.size() >= count;
        },
        timeoutMilliseconds);
    return bytes;
}

Bytes PumpAndCollect(int fd, int windowMilliseconds) {
    Bytes bytes;
    afxtest::PumpUntil(
        [&] {
            simunit::ReadAvailable(fd, bytes);
            // False keeps the pump running for the whole window, so a late byte is caught too.
            return false;
        },
        windowMilliseconds);
    return bytes;
}

struct Watch::State {
    std::function<bool()> ready;
    std::function<void()> act;
    bool alive = true;
    bool done = false;
};

namespace {

constexpr int kWatchPollMilliseconds = 5;

void PollWatch(const std::shared_ptr<Watch::State>& state);

}  // namespace

Watch::Watch(std::function<bool()> ready, std::function<void()> act)
    : m_state(std::make_shared<State>(State{std::move(ready), std::move(act)})) {
    afxtest::RunLater([state = m_state] { PollWatch(state); }, kWatchPollMilliseconds);
}

Watch::~Watch() { m_state->alive = false; }

bool Watch::done() const { return m_state->done; }

namespace {

void PollWatch(const std::shared_ptr<Watch::State>& state) {
    // A poll queued before the destructor ran can still arrive after it. It has to stop here,
    // before ready() touches captures that may no longer exist.
    if (!state->alive || state->done) return;
    if (state->ready()) {
        // Set before act(), so done() already holds while act() runs and says nothing about act()
        // having finished.
        state->done = true;
        state->act();
        return;
    }
    afxtest::RunLater([state] { PollWatch(state); }, kWatchPollMilliseconds);
}

}  // namespace

}  // namespace app_test
