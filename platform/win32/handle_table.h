// HANDLE values: an index into one process-wide table and the generation
// of that slot, so a closed or made-up handle is recognised instead of
// reaching freed memory.
#pragma once

#include "platform/win32/object.h"
#include "platform/win32/win32.h"

namespace win32 {

// The table holds one reference until the handle is removed. Null when the
// table is full.
HANDLE InsertHandle(KernelObject* object);
// Empty for null, INVALID_HANDLE_VALUE, closed and unknown handles.
Ref<KernelObject> LookupHandle(HANDLE handle);
// Frees the slot and hands the table's reference to the caller.
Ref<KernelObject> RemoveHandle(HANDLE handle);

// The object when the handle names one of this kind.
template <class T>
Ref<T> LookupHandleOf(HANDLE handle, ObjectKind kind) {
    Ref<KernelObject> object = LookupHandle(handle);
    if (!object || object->Kind() != kind) return {};
    return std::move(object).As<T>();
}

}  // namespace win32
