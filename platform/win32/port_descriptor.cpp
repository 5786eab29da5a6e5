/*
 * Looks the handle up as a port and holds a reference just long enough to read its descriptor.
 */
#include "platform/win32/port_descriptor.h"

#include "platform/win32/handle_table.h"
#include "platform/win32/port.h"
#include "platform/win32/thread_context.h"

namespace win32 {

int PortDescriptor(HANDLE handle) {
    EnterLayer();
    const Ref<Port> port = LookupHandleOf<Port>(handle, ObjectKind::Port);
    return port ? port->Descriptor() : -1;
}

}  // namespace win32
