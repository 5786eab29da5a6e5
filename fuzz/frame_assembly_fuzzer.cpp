// Frame assembly and interpretation fed one byte stream from the unit, cut
// into reads at points the input chooses, and driven the way the monitor
// drives them: read what fits, take frames until none is complete, clear
// after a rejection, interpret each frame and answer only accepted ones.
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
#include "protocol/frame_assembler.h"
#include "protocol/history_decoder.h"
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
// read past the frame is caught. Only an accepted frame gets a reply byte.
void Interpret(const BYTE* bytes, std::size_t length) {
    const std::vector<BYTE> frame(bytes, bytes + length);
    const SessionStep step = InterpretFrameBytes(frame.data(), static_cast<int>(frame.size()));
    const SessionStep expected = ExpectedStep(frame.data(), frame.size());
    FUZZ_CHECK(step.accepted == expected.accepted);
    if (!step.accepted) return;
    FUZZ_CHECK(step.state == expected.state);
    FUZZ_CHECK(step.status == expected.status);
    FUZZ_CHECK(ReplyByte(step.state) == (step.state == 16 ? 0xF8 : 0xAA));
    if (step.state == 21) static_cast<void>(DecodeHistoryFrame(frame.data()));
}

// The port and the receive path. The port's queue is the part of the
// stream that has arrived and not yet been read.
class ReceivePath {
public:
    explicit ReceivePath(std::span<const BYTE> stream) : m_stream(stream) {}

    bool Drained() const { return m_read == m_stream.size(); }

    // One comm event, after the next bytes of the stream arrived.
    void Event(Read read) {
        m_arrived = std::min(m_stream.size(), m_arrived + read.size);
        const std::size_t waiting = m_arrived - m_read;
        if (waiting == 0) return;  // the monitor calls only with bytes waiting

        const std::size_t wanted = std::min({waiting, static_cast<std::size_t>(m_assembler.Room()), kReadRoom});
        FUZZ_CHECK(wanted > 0);  // what is held never blocks the next read
        m_read += wanted;
        if (read.fails) {
            m_assembler.Clear();
            m_frameStart = m_read;
            CheckCleared();
            return;
        }
        const int appended = m_assembler.Append(m_stream.data() + m_read - wanted, static_cast<int>(wanted));
        FUZZ_CHECK(appended == static_cast<int>(wanted));
        TakeFrames();
        FUZZ_CHECK(m_assembler.HeldCount() <= kMostHeld);
    }

private:
    void TakeFrames() {
        for (;;) {
            CheckHeld();
            const int expectedLength = ExpectedLength(m_assembler.Held(), Held());
            int length = -7;
            switch (m_assembler.TakeFrame(m_frame.data(), length)) {
            case FrameAssembler::Take::Complete:
                FUZZ_CHECK(expectedLength > 0 && length == expectedLength);
                FUZZ_CHECK(std::memcmp(m_frame.data(), m_stream.data() + m_frameStart, Size(length)) == 0);
                m_frameStart += Size(length);
                Interpret(m_frame.data(), Size(length));
                break;
            case FrameAssembler::Take::Incomplete:
                FUZZ_CHECK(length == -7);
                FUZZ_CHECK(expectedLength == 0 || expectedLength > m_assembler.HeldCount());
                return;
            case FrameAssembler::Take::Rejected:
                FUZZ_CHECK(length == -7);
                FUZZ_CHECK(expectedLength == -1);
                m_assembler.Clear();
                m_frameStart = m_read;
                CheckCleared();
                return;
            }
        }
    }

    static std::size_t Size(int count) { return static_cast<std::size_t>(count); }
    std::size_t Held() const { return Size(m_assembler.HeldCount()); }

    // What is held is exactly the stream's bytes read since the last frame.
    void CheckHeld() const {
        FUZZ_CHECK(m_assembler.HeldCount() >= 0);
        FUZZ_CHECK(m_frameStart + Held() == m_read);
        FUZZ_CHECK(std::memcmp(m_assembler.Held(), m_stream.data() + m_frameStart, Held()) == 0);
    }

    void CheckCleared() const {
        FUZZ_CHECK(m_assembler.HeldCount() == 0);
        const BYTE* held = m_assembler.Held();
        FUZZ_CHECK(std::all_of(held, held + FrameAssembler::kCapacity, [](BYTE b) { return b == 0; }));
    }

    std::span<const BYTE> m_stream;
    std::size_t m_arrived = 0;
    std::size_t m_read = 0;
    std::size_t m_frameStart = 0;  // where in the stream the bytes held begin
    FrameAssembler m_assembler;
    // Exactly a longest frame, so a frame copied out too long is caught.
    std::vector<BYTE> m_frame = std::vector<BYTE>(frame::kMaxLength);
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

    ReceivePath path(stream);
    for (std::size_t event = 0; !path.Drained(); ++event) path.Event(DecodeRead(codes[event % codes.size()]));
    return 0;
}
