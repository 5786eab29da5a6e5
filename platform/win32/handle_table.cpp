/*
 * Turns kernel objects into HANDLE values and back through one process-wide table. Insert stores
 * an object in a slot and takes a reference to it, Lookup hands out further references, and Remove
 * empties the slot and advances its generation, so the old handle no longer matches. CloseHandle
 * removes the handle first and then tells the object. One mutex guards the slots and the list of
 * free ones.
 */
#include "platform/win32/handle_table.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "platform/win32/error.h"
#include "platform/win32/thread_context.h"

namespace win32 {
namespace {

// A HANDLE is (generation << kIndexBits) | (index + 1): never 0, and never
// all ones as the top bits stay clear.
constexpr unsigned kIndexBits = 16;
constexpr std::uint32_t kMaxSlots = (1u << kIndexBits) - 1;
constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

// object is null while the slot is free. Free slots are chained by index through nextFree, and
// kNoSlot ends the chain.
struct Slot {
    KernelObject* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = kNoSlot;
};

class HandleTable {
public:
    HandleTable() { m_slots.reserve(256); }

    HANDLE Insert(KernelObject* object) {
        std::lock_guard lock(m_mutex);
        std::uint32_t index = m_firstFree;
        if (index != kNoSlot) {
            m_firstFree = m_slots[index].nextFree;
        } else {
            if (m_slots.size() >= kMaxSlots) return nullptr;
            try {
                m_slots.emplace_back();
            } catch (const std::bad_alloc&) {
                return nullptr;
            }
            index = static_cast<std::uint32_t>(m_slots.size() - 1);
        }
        Slot& slot = m_slots[index];
        // Counted only once a slot is secured, so the null returns above leave the object's count
        // as it was.
        object->AddRef();
        slot.object = object;
        slot.nextFree = kNoSlot;
        // The first slot at generation 1 gives (1 << 16) | 1 = 0x10001; closed once and used
        // again, it gives 0x20001.
        const std::uintptr_t value = (std::uintptr_t{slot.generation} << kIndexBits) | (index + 1);
        return reinterpret_cast<HANDLE>(value);
    }

    Ref<KernelObject> Lookup(HANDLE handle) {
        std::lock_guard lock(m_mutex);
        Slot* slot = Find(handle);
        return Ref<KernelObject>(slot != nullptr ? slot->object : nullptr);
    }

    Ref<KernelObject> Remove(HANDLE handle) {
        Ref<KernelObject> object;
        std::lock_guard lock(m_mutex);
        Slot* slot = Find(handle);
        if (slot == nullptr) return object;
        // Taken before the table's reference is dropped, so the count cannot reach zero and run
        // Recycle under the lock.
        object = Ref<KernelObject>(slot->object);
        slot->object->Release();  // the table's own reference; the caller holds one
        slot->object = nullptr;
        // Wraps to 1, not 0, so a value below 0x10000 matches no slot.
        slot->generation = slot->generation == 0xFFFFFFFFu ? 1 : slot->generation + 1;
        const auto index = static_cast<std::uint32_t>(slot - m_slots.data());
        slot->nextFree = m_firstFree;
        m_firstFree = index;
        return object;
    }

private:
    // Call with m_mutex held. The pointer is good only until the lock is released, as a later
    // emplace_back may move the slots.
    Slot* Find(HANDLE handle) {
        const auto value = reinterpret_cast<std::uintptr_t>(handle);
        const std::uintptr_t indexPlusOne = value & ((std::uintptr_t{1} << kIndexBits) - 1);
        const std::uintptr_t generation = value >> kIndexBits;
        if (indexPlusOne == 0 || indexPlusOne > m_slots.size()) return nullptr;
        Slot& slot = m_slots[indexPlusOne - 1];
        if (slot.object == nullptr || slot.generation != generation) return nullptr;
        return &slot;
    }

    std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::uint32_t m_firstFree = kNoSlot;
};

// Never destroyed: threads that are cut off or still running at exit may
// hold handles.
HandleTable& Table() {
    static HandleTable& table = *new HandleTable;
    return table;
}

}  // namespace

HANDLE InsertHandle(KernelObject* object) { return Table().Insert(object); }
Ref<KernelObject> LookupHandle(HANDLE handle) { return Table().Lookup(handle); }
Ref<KernelObject> RemoveHandle(HANDLE handle) { return Table().Remove(handle); }

}  // namespace win32

BOOL CloseHandle(HANDLE handle) {
    win32::EnterLayer();
    win32::Ref<win32::KernelObject> object = win32::RemoveHandle(handle);
    if (!object) return win32::Fail(ERROR_INVALID_HANDLE);
    // Called outside the table's lock; the local reference keeps the object alive meanwhile.
    object->OnHandleClosed();
    return TRUE;
}
