#include "protocol/frame_assembler.h"

#include <algorithm>
#include <cstring>

#include "protocol/frame_kinds.h"

int FrameAssembler::Append(const BYTE* bytes, int count) {
    const int taken = std::clamp(count, 0, Room());
    if (taken > 0) std::memcpy(m_bytes + m_count, bytes, static_cast<std::size_t>(taken));
    m_count += taken;
    return taken;
}

FrameAssembler::Take FrameAssembler::TakeFrame(BYTE* frame, int& length) {
    const int frameLength = frame::FrameLength(m_bytes, m_count);
    if (frameLength == frame::kNoSuchFrame) return Take::Rejected;
    if (frameLength == frame::kLengthUnknown || frameLength > m_count) return Take::Incomplete;

    std::memcpy(frame, m_bytes, static_cast<std::size_t>(frameLength));
    length = frameLength;
    // Bytes after the frame came in the same read and begin the next frame,
    // as when the unit went on sending while the history-end box was open.
    const int rest = m_count - frameLength;
    std::memmove(m_bytes, m_bytes + frameLength, static_cast<std::size_t>(rest));
    std::memset(m_bytes + rest, 0, static_cast<std::size_t>(frameLength));
    m_count = rest;
    return Take::Complete;
}

void FrameAssembler::Clear() {
    std::memset(m_bytes, 0, sizeof m_bytes);
    m_count = 0;
}
