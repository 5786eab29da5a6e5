// What the tests of the main window share: the program's name, the frames
// the unit sends, and reading the unit's end of the line while the window
// thread keeps serving the monitor's calls into the window.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win32.h"
#include "simunit/card.h"

namespace app_test {

using Bytes = std::vector<BYTE>;

// The file name of this test program without its folder: the caption of
// every message box.
std::string ProgramName();

// The database the live tests name their roads and toll gates from, in
// code page 932, and the card whose records it names (not all of them).
std::string SampleDatabase();
extern const simunit::CardRecord kTrip;          // both ends in the database
extern const simunit::CardRecord kBarrierGate;   // entry equals exit
extern const simunit::CardRecord kUnknownExit;   // exit not in the database

Bytes HistoryFrame(const simunit::CardRecord& record);
Bytes ShortFrame(BYTE type, BYTE data);  // "#", type, data, checksum

// Opens the device as COM1 for the test itself, exclusively, as another
// program would; INVALID_HANDLE_VALUE when that fails.
HANDLE OpenAsCom1(const std::string& device);
// Whether nothing holds the device: the test could open it as COM1.
bool PortIsFree(const std::string& device);

// Reads the unit's end while the window thread runs its events, until
// `count` bytes came or the time ran out.
Bytes PumpForBytes(int fd, std::size_t count, int timeoutMilliseconds = 5000);
// Everything that comes within the window: for checking that nothing does.
Bytes PumpAndCollect(int fd, int windowMilliseconds = 300);

// Waits from the window thread's event loop until ready() holds, then
// runs act() once: to act inside a modal loop that a step of the test
// opens (a box, the about box). Polling ends with the object, so a test
// that fails half-way leaves nothing behind.
class Watch {
public:
    Watch(std::function<bool()> ready, std::function<void()> act);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool done() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace app_test
