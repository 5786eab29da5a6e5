/*
 * Gives the length of a frame from its first one or two bytes, by walking a table of lead and type
 * bytes. The assembler cuts by this length, and InterpretFrameBytes checks against it.
 */
#include "protocol/frame_kinds.h"

#include "protocol/frame.h"

namespace frame {
namespace {

constexpr int kLeadAlone = -1;

struct FrameKind {
    BYTE lead;
    int type;  // byte 1, or kLeadAlone for a one-byte frame
    int length;
};

constexpr FrameKind kFrameKinds[] = {
    {kSetupLead, kLeadAlone, 1},
    {kDollarLead, kLeadAlone, 1},
    {kHashLead, kTypeInitialize, kShortLength},
    {kHashLead, kTypeCardStatus, kShortLength},
    {kHashLead, kTypeHistoryEnd, kShortLength},
    {kHashLead, kTypeHistory, kHistoryLength},
};

}  // namespace

int FrameLength(const BYTE* bytes, int count) {
    if (count < 1) return kLengthUnknown;
    for (const FrameKind& kind : kFrameKinds) {
        if (kind.lead != bytes[0]) continue;
        if (kind.type == kLeadAlone) return kind.length;
        // A lone 0x23 fits every "#" row, so the type must arrive first: 0x23 0x06 then gives 30,
        // 0x23 0x02 gives 4.
        if (count < 2) return kLengthUnknown;
        if (kind.type == bytes[1]) return kind.length;
    }
    return kNoSuchFrame;
}

}  // namespace frame
