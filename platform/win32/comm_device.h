// The device beneath a serial port handle, which CreateFileA opens with
// OpenCommDevice.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <memory>

#include "platform/win32/win32.h"

namespace win32 {

// What the device can be set to, in the terms of COMMPROP.
struct CommCapabilities {
    DWORD settableBaud;
    DWORD maxBaud;
    WORD settableData;
    WORD settableStopParity;
    DWORD settableParams;
    DWORD providerCapabilities;
    // The length of the driver's whole record: 64, or more with
    // provider-specific data after the basic record.
    WORD packetLength;
};

// The calls return 0 or an errno value; Read and Write return what read(2)
// and write(2) return, with errno set.
class CommDevice {
public:
    CommDevice() = default;
    CommDevice(const CommDevice&) = delete;
    CommDevice& operator=(const CommDevice&) = delete;
    virtual ~CommDevice() = default;

    // Non-blocking; polled for readiness.
    virtual int Descriptor() const = 0;
    virtual CommCapabilities Capabilities() const = 0;
    virtual int GetAttributes(termios& attributes) = 0;
    virtual int SetAttributes(const termios& attributes) = 0;
    virtual int SetModemLines(bool dtr, bool rts) = 0;
    virtual int Flush(int queue) = 0;  // TCIFLUSH or TCOFLUSH
    virtual int InputQueue(int& bytes) = 0;
    virtual int OutputQueue(int& bytes) = 0;
    virtual ssize_t Read(void* buffer, std::size_t size) = 0;
    virtual ssize_t Write(const void* bytes, std::size_t size) = 0;
};

// Open the device at path in raw mode; exclusive refuses every other
// opener, in this process or another. Null with error set on failure.
// OpenCommDevice is the one CreateFileA uses: the termios device, from a
// file of its own (comm_device_opener.cpp).
std::unique_ptr<CommDevice> OpenCommDevice(const char* path, bool exclusive, int& error);
std::unique_ptr<CommDevice> OpenTermiosDevice(const char* path, bool exclusive, int& error);
CommCapabilities TermiosCapabilities();

}  // namespace win32
