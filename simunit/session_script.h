// What the unit sends in one session, frame by frame, with the reply each
// frame must get.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/win32.h"
#include "simunit/card.h"

namespace simunit {

struct ScriptItem {
    std::string label;
    std::vector<BYTE> bytes;
    // The one reply byte the frame must get; none for bytes the program must
    // ignore (garbage, a wrong checksum).
    std::optional<BYTE> reply;
    // Resend without limit: the program may not have opened the port yet.
    bool untilAnswered = false;
};

struct ScriptOptions {
    bool garbage = false;      // a run of stray bytes before every frame after the setup
    bool badChecksum = false;  // a copy with a wrong checksum before every "#" frame
    BYTE filler = 0;           // the history frames' uninterpreted bytes
    unsigned seed = 1;         // of the garbage bytes, so that runs repeat
};

// Setup, initialize, card status, then (with a card) one history frame per
// record and the history end. Without a card the session ends at the status.
std::vector<ScriptItem> BuildSessionScript(const Card& card, const ScriptOptions& options);

// Stray bytes that no lead byte is among, so the program rejects every one of
// them however its reads cut the run, and holds none for the next frame.
std::vector<BYTE> MakeGarbage(unsigned& seed);

}  // namespace simunit
