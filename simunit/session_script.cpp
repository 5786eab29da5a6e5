#include "simunit/session_script.h"

#include "protocol/frame.h"
#include "simunit/frame_encoder.h"

namespace simunit {
namespace {

constexpr std::size_t kMaxGarbageLength = 8;

unsigned NextRandom(unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFFu;
}

bool IsLeadByte(BYTE b) {
    return b == frame::kSetupLead || b == frame::kDollarLead || b == frame::kHashLead;
}

ScriptItem Expecting(std::string label, std::vector<BYTE> bytes, BYTE reply) {
    return ScriptItem{std::move(label), std::move(bytes), reply, false};
}

ScriptItem Ignored(std::string label, std::vector<BYTE> bytes) {
    return ScriptItem{std::move(label), std::move(bytes), std::nullopt, false};
}

}  // namespace

std::vector<BYTE> MakeGarbage(unsigned& seed) {
    const std::size_t length = 1 + NextRandom(seed) % kMaxGarbageLength;
    std::vector<BYTE> bytes;
    while (bytes.size() < length) {
        const BYTE b = static_cast<BYTE>(NextRandom(seed) & 0xFFu);
        if (!IsLeadByte(b)) bytes.push_back(b);
    }
    return bytes;
}

std::vector<ScriptItem> BuildSessionScript(const Card& card, const ScriptOptions& options) {
    std::vector<ScriptItem> frames;
    frames.push_back(Expecting("setup", {frame::kSetupLead}, frame::kReplySetup));
    frames.push_back(Expecting("initialize", MakeShortFrame(frame::kTypeInitialize, 0),
                               frame::kReplyAccepted));
    const BYTE status = card.inserted ? frame::kCardInserted : frame::kCardNotInserted;
    frames.push_back(Expecting(card.inserted ? "card status: inserted" : "card status: none",
                               MakeShortFrame(frame::kTypeCardStatus, status),
                               frame::kReplyAccepted));
    if (card.inserted) {
        const std::size_t count = card.records.size();
        for (std::size_t i = 0; i < count; ++i) {
            const HistoryFrame bytes = EncodeHistoryFrame(card.records[i], options.filler);
            frames.push_back(Expecting("history " + std::to_string(i + 1) + "/" +
                                           std::to_string(count) + " " +
                                           FormatCardRecord(card.records[i]),
                                       {bytes.begin(), bytes.end()}, frame::kReplyAccepted));
        }
        frames.push_back(Expecting("history end", MakeShortFrame(frame::kTypeHistoryEnd, 0),
                                   frame::kReplyAccepted));
    }

    // Disturbances go in front of the frame they precede, never after the
    // last one, so that every session still ends on a frame that is answered.
    std::vector<ScriptItem> script;
    unsigned seed = options.seed;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ScriptItem& item = frames[i];
        if (i > 0 && options.garbage) script.push_back(Ignored("garbage", MakeGarbage(seed)));
        if (options.badChecksum && item.bytes.size() > 1) {
            std::vector<BYTE> bad = item.bytes;
            bad.back() = static_cast<BYTE>(bad.back() + 1);
            script.push_back(Ignored("bad checksum: " + item.label, std::move(bad)));
        }
        script.push_back(std::move(item));
    }
    return script;
}

}  // namespace simunit
