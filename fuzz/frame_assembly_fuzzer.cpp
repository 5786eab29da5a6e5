// The receive path fed one byte stream from the unit, cut into reads at
// points the input chooses, and driven the way the monitor drives it: read
// what fits, take steps until none is left, answer only accepted frames.
// Every step is checked against the frames written out on their own below.
//
// Input: byte 0 gives n = 1 + byte % 8, the number of read codes that follow;
// the codes are used in turn, one per comm event, until the whole stream has
// been read. Code c brings the next c bytes of the stream (240-255: (c - 239)
// * 256 bytes, more than the assembler holds at once); code 0 brings one byte
// and makes the read fail, and what it read is lost. The rest of the input is
// the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "protocol/frame.h"
#include "protocol/history_decoder.h"
#include "protocol/receive_path.h"
#include "protocol/session.h"

namespace {

// The read buffer keeps one byte for the zero stored after the bytes read.
constexpr std::size_t kReadRoom = kReceiveBufferSize - 1;
// Between batches at most a history frame one byte short is held.
constexpr int kMostHeld = frame::kHistoryLength - 1;

struct Read {
    bool fails;
    std::size_t size;
};

Read DecodeRead(std::uint8_t code) {
    if (code == 0) return {true, 1};
    if (code < 240) return {false, code};
    return {false, std::size_t{code - 239u} * 256};
}

// The unit's frames told from their first bytes, written out on their own:
// the length of the frame these bytes begin, 0 while the type is missing,
// -1 when no frame begins so.
int ExpectedLength(const BYTE* bytes, std::size_t count) {
    if (count == 0) return 0;
    switch (bytes[0]) {
    case 0xF0:  // setup command
    case 0x24:  // "$"
        return 1;
    case 0x23:  // "#": the type decides
        if (count < 2) return 0;
        switch (bytes[1]) {
        case 2:  // card status
        case 5:  // history end
        case 8:  // initialize command
            return 4;
        case 6:  // history record
            return 30;
        default:
            return -1;
        }
    default:
        return -1;
    }
}

SessionStep ExpectedStep(const BYTE* bytes, std::size_t length) {
    if (length == 0 || ExpectedLength(bytes, length) != static_cast<int>(length)) return {};
    if (length == 1) return bytes[0] == 0xF0 ? SessionStep{true, 16, StatusText::Setup} : SessionStep{true, 20};
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < length; ++i) sum += bytes[i];
    if ((sum & 0xFFu) != bytes[length - 1]) return {};
    switch (bytes[1]) {
    case 8:
        return {true, 17, StatusText::Initialize};
    case 2:
        if (bytes[2] == 1) return {true, 18, StatusText::CardNotInserted};
        if (bytes[2] == 3) return {true, 19, StatusText::CardConfirmed};
        return {};
    case 5:
        return {true, 22, StatusText::HistoryEnd};
    case 6:
        return {true, 21, StatusText::None};
    default:
        return {};
    }
}

// Interprets the bytes from a buffer of exactly their size, so that any
// read past the frame is caught.
void Interpret(const BYTE* bytes, std::size_t length) {
    const std::vector<BYTE> frame(bytes, bytes + length);
    const SessionStep step = InterpretFrameBytes(frame.data(), static_cast<int>(frame.size()));
    const SessionStep expected = ExpectedStep(frame.data(), frame.size());
    FUZZ_CHECK(step.accepted == expected.accepted);
    if (!step.accepted) return;
    FUZZ_CHECK(step.state == expected.state);
    FUZZ_CHECK(step.status == expected.status);
    FUZZ_CHECK(ReplyByte(step.state) == (step.state == 16 ? 0xF8 : 0xAA));
}

// The port and the monitor around the receive path. The port's queue is
// the part of the stream that has arrived and not yet been read.
class Line {
public:
    explicit Line(std::span<const BYTE> stream) : m_stream(stream) {}

    bool Drained() const { return m_read == m_stream.size(); }

    // One comm event, after the next bytes of the stream arrived.
    void Event(Read read) {
        m_arrived = std::min(m_stream.size(), m_arrived + read.size);
        const std::size_t waiting = m_arrived - m_read;
        if (waiting == 0) return;  // the monitor calls only with bytes waiting

        const std::size_t wanted = std::min({waiting, static_cast<std::size_t>(m_path.Room()), kReadRoom});
        FUZZ_CHECK(wanted > 0);  // what is held never blocks the next read
        m_read += wanted;
        if (read.fails) {
            m_path.DropHeld();
            m_frameStart = m_read;
            FUZZ_CHECK(m_path.HeldCount() == 0);
            return;
        }
        const int fed = m_path.Feed(m_stream.data() + m_read - wanted, static_cast<int>(wanted));
        FUZZ_CHECK(fed == static_cast<int>(wanted));
        TakeSteps();
        FUZZ_CHECK(m_path.HeldCount() <= kMostHeld);
    }

private:
    void TakeSteps() {
        for (;;) {
            const std::size_t held = m_read - m_frameStart;
            FUZZ_CHECK(static_cast<std::size_t>(m_path.HeldCount()) == held);
            const BYTE* start = m_stream.data() + m_frameStart;
            const int expectedLength = ExpectedLength(start, held);
            const int stateBefore = m_path.SessionState();
            if (!m_path.Next()) {
                FUZZ_CHECK(expectedLength == 0 || expectedLength > static_cast<int>(held));
                return;
            }
            const ReceiveStep& step = m_path.Step();
            if (step.kind == ReceiveStep::Kind::RejectedBytes) {
                // Everything held goes, and nothing else.
                FUZZ_CHECK(expectedLength == -1);
                FUZZ_CHECK(step.length == static_cast<int>(held));
                FUZZ_CHECK(std::memcmp(step.bytes, start, held) == 0);
                FUZZ_CHECK(m_path.HeldCount() == 0);
                FUZZ_CHECK(m_path.SessionState() == stateBefore);
                m_frameStart = m_read;
                return;
            }
            FUZZ_CHECK(expectedLength > 0 && step.length == expectedLength);
            FUZZ_CHECK(std::memcmp(step.bytes, start, Size(step.length)) == 0);
            m_frameStart += Size(step.length);
            Check(step, stateBefore);
        }
    }

    // The decision on a whole frame, and that only an accepted one is
    // answered, with the byte its new state calls for.
    void Check(const ReceiveStep& step, int stateBefore) {
        const SessionStep expected = ExpectedStep(step.bytes, Size(step.length));
        FUZZ_CHECK(step.Accepted() == expected.accepted);
        if (!step.Accepted()) {
            FUZZ_CHECK(step.kind == ReceiveStep::Kind::RejectedFrame);
            FUZZ_CHECK(m_path.SessionState() == stateBefore);
            return;
        }
        FUZZ_CHECK(step.sessionState == expected.state && m_path.SessionState() == expected.state);
        FUZZ_CHECK(step.status == expected.status);
        FUZZ_CHECK(step.reply == (expected.state == 16 ? 0xF8 : 0xAA));
        FUZZ_CHECK(step.HistoryRecord() == (expected.state == 21));
        FUZZ_CHECK(step.HistoryEnd() == (expected.state == 22));
        if (step.HistoryRecord()) {
            // Decoded from a copy of exactly its size, so a read past it is caught.
            const std::vector<BYTE> frame(m_path.Frame(), m_path.Frame() + m_path.FrameLength());
            FUZZ_CHECK(frame.size() == frame::kHistoryLength);
            static_cast<void>(DecodeHistoryFrame(frame.data()));
        }
    }

    static std::size_t Size(int count) { return static_cast<std::size_t>(count); }

    std::span<const BYTE> m_stream;
    std::size_t m_arrived = 0;
    std::size_t m_read = 0;
    std::size_t m_frameStart = 0;  // where in the stream the bytes held begin
    ReceivePath m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Any bytes at all may reach interpretation only as a whole frame.
    Interpret(data, size);

    if (size < 1) return 0;
    const std::size_t codeCount = 1 + data[0] % 8u;
    if (size < 1 + codeCount) return 0;
    const std::span<const BYTE> codes(data + 1, codeCount);
    const std::span<const BYTE> stream(data + 1 + codeCount, size - 1 - codeCount);

    Line path(stream);
    for (std::size_t event = 0; !path.Drained(); ++event) path.Event(DecodeRead(codes[event % codes.size()]));
    return 0;
}
