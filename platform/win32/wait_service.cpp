/*
 * Sets or clears the calling thread's wait service; a negative fd or a null function clears all
 * three fields together.
 */
#include "platform/win32/wait_service.h"

#include "platform/win32/thread_context.h"

namespace win32 {

void SetThreadWaitService(int fd, WaitService serve, void* context) {
    ThreadContext& self = CurrentThread();
    const bool usable = fd >= 0 && serve != nullptr;
    self.serviceFd = usable ? fd : -1;
    self.serve = usable ? serve : nullptr;
    self.serviceContext = usable ? context : nullptr;
}

}  // namespace win32
