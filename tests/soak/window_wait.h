// How a test body waits on the window thread. The window thread must go on
// serving the monitor's calls into the window (status line, records, boxes)
// and the toolkit's events, as the window's own loop would; these waits do
// so but sleep in between, so that they neither starve the monitor of a
// core nor count as CPU time of the program.
#pragma once

#include <chrono>
#include <functional>

namespace soak {

using std::chrono::milliseconds;

// Serves until done() holds (true) or the time is up (false).
bool ServeWindowUntil(const std::function<bool()>& done, milliseconds timeout);

// Serves the monitor's calls only: the window thread itself then costs no
// CPU time, for measuring what the rest of the program spends.
void ServeMonitorOnlyFor(milliseconds time);

// Holds the window thread without serving anything, as a window busy with
// something else would: the monitor's calls into the window wait meanwhile.
bool BlockWindowUntil(const std::function<bool()>& done, milliseconds timeout);

}  // namespace soak
