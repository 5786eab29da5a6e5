// Cuts frames out of the bytes received from the unit, one at a time, always
// from the front of what is held. Knows no port: bytes go in, frames come out.
#pragma once

#include "platform/win32/win32.h"
#include "protocol/frame.h"

// What the unit's bytes are gathered in until they make a frame.
inline constexpr int kReceiveBufferSize = 1000;

class FrameAssembler {
public:
    enum class Take {
        Complete,    // the frame was copied out and removed from the front
        Incomplete,  // everything stays for the next bytes
        Rejected,    // no frame starts here; everything held stays to be traced, then Clear()
    };

    static constexpr int kCapacity = kReceiveBufferSize;

    int Room() const { return kCapacity - m_count; }
    // Appends as many of the bytes as there is room for; returns how many.
    int Append(const BYTE* bytes, int count);
    // frame must hold at least frame::kMaxLength bytes; it and length change
    // only when the result is Complete.
    Take TakeFrame(BYTE* frame, int& length);
    const BYTE* Held() const { return m_bytes; }
    int HeldCount() const { return m_count; }
    // Zeroes the whole buffer, not only the bytes held.
    void Clear();

private:
    BYTE m_bytes[kCapacity] = {};
    int m_count = 0;
};
