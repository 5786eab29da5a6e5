// An open serial port: the device, the settings that termios has no place
// for, and the transfers in progress. A pending transfer is moved on by
// whichever thread waits on its event, so no thread of the layer's own is
// needed.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/win32/comm_device.h"
#include "platform/win32/comm_timeouts.h"
#include "platform/win32/event.h"
#include "platform/win32/waitable.h"
#include "platform/win32/win32.h"

namespace win32 {

// OVERLAPPED.Internal while a transfer is in progress; afterwards it holds
// the transfer's Win32 error code.
inline constexpr ULONG_PTR kStatusPending = 0x103;

enum class Start { Done, Pending, Failed };

class Port final : public IoSource {
public:
    Port(std::unique_ptr<CommDevice> device, bool overlapped);

    bool Overlapped() const { return m_overlapped; }

    // As the Win32 calls: FALSE with the last error set on failure.
    BOOL Setup(DWORD inQueue, DWORD outQueue);
    BOOL GetProperties(COMMPROP& properties);
    BOOL GetState(DCB& dcb);
    BOOL SetState(const DCB& dcb);
    BOOL GetTimeouts(COMMTIMEOUTS& timeouts);
    BOOL SetTimeouts(const COMMTIMEOUTS& timeouts);
    BOOL SetMask(DWORD mask);
    BOOL Purge(DWORD flags);
    BOOL ClearError(DWORD* errors, COMSTAT* status);

    // Transfers signal event when they complete and record their result in
    // overlapped; Failed sets the last error and signals nothing.
    Start StartRead(BYTE* buffer, DWORD size, OVERLAPPED& overlapped, const Ref<Event>& event);
    Start StartWrite(const BYTE* bytes, DWORD size, OVERLAPPED& overlapped, const Ref<Event>& event);
    Start StartWaitEvent(DWORD* eventMask, OVERLAPPED& overlapped, const Ref<Event>& event);

    // The device's descriptor, -1 once the handle is closed.
    int Descriptor();

    // false while the transfer of overlapped is in progress.
    bool Result(const OVERLAPPED& overlapped, DWORD& error, DWORD& transferred);
    // Moves the transfer of overlapped on as far as it goes without waiting.
    void Poke(const OVERLAPPED& overlapped);

    bool PollRequest(unsigned operation, std::uint64_t serial, pollfd& poll, std::int64_t& deadline) override;
    void Drive(unsigned operation, std::uint64_t serial, short revents, std::int64_t now) override;
    void OnHandleClosed() override;

private:
    enum Operation : unsigned { kRead, kWrite, kWaitEvent, kOperations };

    struct Pending {
        bool active = false;
        std::uint64_t serial = 0;
        OVERLAPPED* overlapped = nullptr;
        Ref<Event> event;
        BYTE* readBuffer = nullptr;
        const BYTE* writeBuffer = nullptr;
        DWORD size = 0;
        DWORD done = 0;
        DWORD* eventMask = nullptr;
        ReadPlan plan;
        std::int64_t started = 0;
        std::int64_t lastByte = 0;
        std::int64_t writeLimit = -1;
    };

    // The checks every call starts with.
    bool UsableLocked();
    static Start DoneAtOnce(OVERLAPPED& overlapped, DWORD done, const Ref<Event>& event);
    std::uint64_t Begin(Pending& pending, OVERLAPPED& overlapped, const Ref<Event>& event);
    // events: what an ended comm wait reports.
    void Complete(Operation operation, DWORD error, DWORD events = 0);
    void LoseDevice();
    // A transfer call failed: true when the device has gone.
    bool TransferFailed(ssize_t result);
    bool ReadMore(Pending& pending, std::int64_t now);
    // Bytes read from the device: they no longer wait.
    void Consumed(ssize_t count) {
        m_inputReported = count >= m_inputReported ? 0 : m_inputReported - static_cast<int>(count);
    }
    bool WriteMore(Pending& pending);
    std::int64_t ReadDeadline(const Pending& pending) const;
    bool ReadFinished(const Pending& pending, std::int64_t now) const;

    std::mutex m_mutex;
    std::unique_ptr<CommDevice> m_device;
    const bool m_overlapped;
    bool m_lost = false;
    bool m_closed = false;
    // Only writes fill the output queue, so after it was seen empty it
    // need not be asked again until the next write.
    bool m_outputMaybeQueued = true;
    bool m_stateSet = false;
    DCB m_state{};
    COMMTIMEOUTS m_timeouts{};
    DWORD m_mask = 0;
    // EV_RXCHAR reports bytes as they come, as on Windows: how many of the
    // bytes waiting in the input queue a comm wait has reported already.
    int m_inputReported = 0;
    static constexpr std::int64_t kUnreadRecheckMs = 5;
    DWORD m_inQueue;
    DWORD m_outQueue;
    Pending m_pending[kOperations];
};

}  // namespace win32
