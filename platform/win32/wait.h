// The one blocking wait of the layer, behind WaitForSingleObject,
// WaitForMultipleObjects, Sleep and the synchronous transfers.
#pragma once

#include "platform/win32/waitable.h"
#include "platform/win32/win32.h"

namespace win32 {

// The program waits on a stop event and one more object at most.
inline constexpr DWORD kMaxWaitObjects = 2;

// The index of the lowest object that could be taken, WAIT_TIMEOUT, or
// WAIT_FAILED with the last error set. With no objects it only sleeps.
// Blocks in poll(2) on the thread's doorbell, the descriptors of pending
// transfers that would signal an object, and the thread's wait service.
DWORD WaitForObjects(Waitable* const* objects, DWORD count, DWORD milliseconds);

}  // namespace win32
