/*
 * Turns the held bytes into one step per call: Next takes a frame from the assembler, has
 * InterpretFrameBytes judge it, and leaves the outcome in m_step. A true result can leave further
 * frames held, so the next call may succeed without new bytes.
 */
#include "protocol/receive_path.h"

#include <cstring>

#include "protocol/session_state.h"

bool ReceiveStep::HistoryRecord() const { return Accepted() && sessionState == HistoryDataReceived; }
bool ReceiveStep::HistoryEnd() const { return Accepted() && sessionState == HistoryEndReceived; }

bool ReceivePath::Next() {
    switch (m_assembler.TakeFrame(m_frame, m_frameLength)) {
    case FrameAssembler::Take::Incomplete:
        return false;
    case FrameAssembler::Take::Rejected: {
        const int count = m_assembler.HeldCount();
        // Copied before Clear, because Held points into the buffer that Clear zeroes.
        std::memcpy(m_rejected, m_assembler.Held(), static_cast<std::size_t>(count));
        m_assembler.Clear();
        m_step = ReceiveStep{ReceiveStep::Kind::RejectedBytes, m_rejected, count};
        return true;
    }
    case FrameAssembler::Take::Complete:
        break;
    }
    const SessionStep session = InterpretFrameBytes(m_frame, m_frameLength);
    if (!session.accepted) {
        m_step = ReceiveStep{ReceiveStep::Kind::RejectedFrame, m_frame, m_frameLength};
        return true;
    }
    // A rejected frame has returned above, so the state stays that of the last accepted one.
    m_sessionState = session.state;
    m_step = ReceiveStep{ReceiveStep::Kind::AcceptedFrame, m_frame,          m_frameLength,
                         session.state,                    session.status,   ReplyByte(session.state)};
    return true;
}

void ReceivePath::Reset() {
    m_assembler.Clear();
    std::memset(m_frame, 0, sizeof m_frame);
    m_frameLength = 0;
    m_sessionState = 0;
    m_step = ReceiveStep{};
}
