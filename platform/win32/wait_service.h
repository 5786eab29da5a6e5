// Between the two platform layers only; the program never includes this.
//
// A thread that owns windows must go on serving the calls that other
// threads send to its windows while it blocks in a wait of this layer, as
// a thread that waits on Windows' own message-aware waits does. The window
// layer registers, for its thread, a descriptor that becomes readable when
// a call is waiting and the function that serves it.
#pragma once

namespace win32 {

using WaitService = void (*)(void* context);

// For the calling thread only; fd -1 removes the service.
void SetThreadWaitService(int fd, WaitService serve, void* context);

}  // namespace win32
