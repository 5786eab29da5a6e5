#include "protocol/session.h"

#include "protocol/frame.h"
#include "protocol/frame_kinds.h"
#include "protocol/session_state.h"

namespace {

constexpr int kAny = -1;

struct SessionRow {
    BYTE lead;
    int type;        // byte 1 of a "#" frame
    int cardStatus;  // byte 2 of a card status frame
    int state;
    StatusText status;
};

constexpr SessionRow kSessionRows[] = {
    {frame::kSetupLead, kAny, kAny, SetupReceived, StatusText::Setup},
    {frame::kDollarLead, kAny, kAny, DollarReceived, StatusText::None},
    {frame::kHashLead, frame::kTypeInitialize, kAny, InitializeReceived, StatusText::Initialize},
    {frame::kHashLead, frame::kTypeCardStatus, frame::kCardNotInserted, CardNotInserted, StatusText::CardNotInserted},
    {frame::kHashLead, frame::kTypeCardStatus, frame::kCardInserted, CardConfirmed, StatusText::CardConfirmed},
    {frame::kHashLead, frame::kTypeHistoryEnd, kAny, HistoryEndReceived, StatusText::HistoryEnd},
    // The history table sets the status line when it adds the record.
    {frame::kHashLead, frame::kTypeHistory, kAny, HistoryDataReceived, StatusText::None},
};

bool Matches(int expected, BYTE actual) { return expected == kAny || expected == actual; }

}  // namespace

SessionStep InterpretFrameBytes(const BYTE* frame, int length) {
    // Only whole frames as assembly cuts them; anything else would send the
    // reads below past the frame.
    if (length < 1 || frame::FrameLength(frame, length) != length) return {};
    // Every frame longer than its lead byte ends in a checksum.
    if (length > 1 && frame::Checksum(frame, length - 1) != frame[length - 1]) return {};

    for (const SessionRow& row : kSessionRows) {
        if (row.lead != frame[0]) continue;
        if (length > 1 && !(Matches(row.type, frame[1]) && Matches(row.cardStatus, frame[2]))) continue;
        return {true, row.state, row.status};
    }
    return {};
}

BYTE ReplyByte(int sessionState) {
    return sessionState == SetupReceived ? frame::kReplySetup : frame::kReplyAccepted;
}
