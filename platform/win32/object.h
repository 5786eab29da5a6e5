// Kernel objects: what a HANDLE stands for. They are reference counted by
// hand so that a handle, a wait in progress and a pending transfer can
// each hold one without allocating a control block.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace win32 {

enum class ObjectKind : std::uint8_t { Event, Semaphore, Thread, Port };

class KernelObject {
public:
    explicit KernelObject(ObjectKind kind) : m_kind(kind) {}
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;

    ObjectKind Kind() const { return m_kind; }

    void AddRef() noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) Recycle();
    }

    // The handle that named the object was closed; other holders may go on.
    virtual void OnHandleClosed() {}

protected:
    // The last reference went away.
    virtual void Recycle() noexcept { delete this; }

private:
    std::atomic<int> m_refs{0};
    const ObjectKind m_kind;
};

template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : m_object(object) {
        if (m_object != nullptr) m_object->AddRef();
    }
    Ref(const Ref& other) : Ref(other.m_object) {}
    Ref(Ref&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~Ref() { Reset(); }

    Ref& operator=(Ref other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    void Reset() noexcept {
        if (T* object = std::exchange(m_object, nullptr)) object->Release();
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // The object as its derived type; the caller has checked the kind.
    template <class U>
    Ref<U> As() && {
        Ref<U> result;
        result.m_object = static_cast<U*>(std::exchange(m_object, nullptr));
        return result;
    }

private:
    template <class U>
    friend class Ref;

    T* m_object = nullptr;
};

}  // namespace win32
