// The receive path that every front end drives: bytes from the unit go in,
// and what the front end must do comes out one step at a time, in the order
// of the frames. It knows no port, no window and no clock, and allocates
// nothing.
#pragma once

#include "protocol/frame_assembler.h"
#include "protocol/session.h"

struct ReceiveStep {
    enum class Kind {
        RejectedBytes,  // no frame starts with the bytes held; they are gone
        RejectedFrame,  // a whole frame failed its checks: no reply
        AcceptedFrame,  // show the status text, answer with the reply byte
    };
    Kind kind = Kind::RejectedBytes;
    // What the trace gets: the rejected bytes or the frame. Valid until the
    // next call that changes the path.
    const BYTE* bytes = nullptr;
    int length = 0;
    // Set for an accepted frame only.
    int sessionState = 0;
    StatusText status = StatusText::None;
    BYTE reply = 0;

    bool Accepted() const { return kind == Kind::AcceptedFrame; }
    // After the reply: decode the frame into a record, or end the history.
    bool HistoryRecord() const;
    bool HistoryEnd() const;
};

class ReceivePath {
public:
    // How many received bytes Feed takes now.
    int Room() const { return m_assembler.Room(); }
    // Takes as many of the bytes as there is room for; returns how many.
    int Feed(const BYTE* bytes, int count) { return m_assembler.Append(bytes, count); }
    // A read failed: a frame in progress is lost, and nothing is traced.
    void DropHeld() { m_assembler.Clear(); }

    // The next step from the bytes held, then Step() tells it; false when
    // they make no complete frame yet.
    bool Next();
    const ReceiveStep& Step() const { return m_step; }

    // The frame of the last step that was a frame (1, 4 or 30 bytes).
    const BYTE* Frame() const { return m_frame; }
    int FrameLength() const { return m_frameLength; }
    // The code of the last accepted frame; 0 before the first.
    int SessionState() const { return m_sessionState; }
    int HeldCount() const { return m_assembler.HeldCount(); }

    // Nothing held, no frame, no state: as at start-up.
    void Reset();

private:
    FrameAssembler m_assembler;
    BYTE m_frame[frame::kMaxLength] = {};
    int m_frameLength = 0;
    // Rejected bytes are moved out so the assembly buffer is clear at once.
    BYTE m_rejected[FrameAssembler::kCapacity] = {};
    int m_sessionState = 0;
    ReceiveStep m_step;
};
