// Calls made on a window from another thread run on the window thread
// while the caller waits, as a window system delivers a message sent
// across threads.
#pragma once

namespace afx {

// True on the window thread, and on every thread while no window thread
// runs (then there is no window to reach and the call runs in place).
bool OnWindowThread();

// Runs call(context) on the window thread and returns when it has run.
// The sender allocates nothing: the call waits in a fixed slot.
void CallOnWindowThread(void (*call)(void* context), void* context);

// On the window thread, once the toolkit runs; the calling thread becomes
// the window thread.
void StartCrossThreadCalls();
void StopCrossThreadCalls();

}  // namespace afx
